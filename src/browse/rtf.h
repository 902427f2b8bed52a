#pragma once

#include <QByteArray>

class QTextDocument;

// Rich Text Format for the clipboard templates: the subset that the template editor makes
// (paragraphs with their alignment; runs with font, size, colour, bold, italic, underline;
// tabs and line breaks; any Unicode text).
namespace rtf {

// The document as RTF. Sizes are written in points (half-points in the file); a run without
// a size of its own gets the document's default font size.
QByteArray write(const QTextDocument &document);

// Replaces the document's content with the RTF in data. Reading is tolerant: groups and
// control words outside the subset are skipped (so files saved by word processors load,
// losing only what the subset cannot hold), and damaged input reads as far as it goes.
// Returns false, leaving the document as it was, when data is not RTF at all.
bool read(const QByteArray &data, QTextDocument &document);

} // namespace rtf
