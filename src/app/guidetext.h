#pragma once

#include <QString>
#include <QStringList>

// The guide's five pages of help, as rich text.
namespace GuideText {

constexpr int PageCount = 5;
QString page(int index, bool firstRun);
// The title above the pages.
QString title(int index, bool firstRun);

} // namespace GuideText
