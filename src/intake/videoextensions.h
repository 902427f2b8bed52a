#pragma once

#include <QString>
#include <QStringView>

// Which names are video files. An extension list is one text of lower-case extensions with
// their dots joined by ";" (".avi;.mkv"); a name passes when its lower-cased extension occurs
// anywhere in that text, so ".mp" passes on ".mp4".
class VideoExtensions
{
public:
    // The 39 extensions that every intake uses unless the user gives a list of their own.
    static const QString &builtIn();
    // The add window's "Extensions (separated by commas):" text as a list: "AVI,mkv" gives
    // ".avi;.mkv". An empty text means the built-in list.
    static QString fromUserText(const QString &text);
    // The text from the last "." of a name to its end; empty when the name has no dot.
    static QStringView extensionOf(QStringView name);
    // The extension test.
    static bool passes(QStringView name, const QString &list);
    // The built-in extensions as file dialog patterns, "*.3g2;*.3gp;...;*.xvid".
    static QString dialogPatterns();
    // The same as a Qt file dialog filter, which separates patterns by spaces:
    // "video formats (*.3g2 *.3gp ... *.xvid)".
    static QString dialogFilter();
};
