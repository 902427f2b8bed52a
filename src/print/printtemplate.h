#pragma once

#include <QString>

// The print template ("print-template.htm" in the data folder) and the "Other data" text
// ("other data.htm"), both UTF-8 files the user may edit.
namespace PrintTemplate {

// The built-in template: one movie block (a div of class "movie") with the picture anchor, the
// title heading, the six data lines, the other-data box and the actors and storyline paragraphs.
QString builtIn();

// The marker a usable template must hold: where the "Other data" text goes.
QString otherDataMarker();

// The template text: the file in folder when it exists and holds the other-data marker,
// otherwise the built-in template, written to that file first (atomically). A file that cannot
// be written still yields the built-in text; *error then says why the file was not written.
QString loadOrCreate(const QString &folder, QString *error = nullptr);

// The "Other data" text: the file in folder, created empty when missing.
QString loadOtherData(const QString &folder, QString *error = nullptr);
// Writes the "Other data" text (atomically); false with *error on failure.
bool saveOtherData(const QString &folder, const QString &text, QString *error = nullptr);

QString templateFileName();   // "print-template.htm"
QString otherDataFileName();  // "other data.htm"
QString pageFileName();       // "print.htm"

} // namespace PrintTemplate
