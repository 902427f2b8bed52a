#pragma once

#include "print/printpage.h"

// The measuring of the print page's pagination: the page's font (Arial 7 pt, or the font the
// system puts in its place) word-wrapping a text in a box 660 pixels wide. Needs a
// QGuiApplication; usable on any thread.
namespace PageMeasure {

constexpr int BoxWidth = 660;

// Height in pixels of text word-wrapped in the box.
int textHeight(const QString &text);
// textHeight as the builder's measure.
PrintPage::Measure measure();

} // namespace PageMeasure
