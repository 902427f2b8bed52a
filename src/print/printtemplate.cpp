#include "printtemplate.h"

#include "model/safefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace PrintTemplate {

QString templateFileName() { return QStringLiteral("print-template.htm"); }
QString otherDataFileName() { return QStringLiteral("other data.htm"); }
QString pageFileName() { return QStringLiteral("print.htm"); }

QString otherDataMarker() { return QStringLiteral("<div class=\"other_data\"></div>"); }

// One tag that opens or closes a div per line: the movie block is cut out by counting them.
// Every child of a movie block floats; without a block formatting context of its own the
// block has no height, and the web engine then honours the page break after some "movie1"
// blocks and not after others (20 movies printed on two pages instead of three). flow-root
// makes each block as tall as its content and changes nothing on screen.
QString builtIn()
{
    return QStringLiteral(
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>Reelkeeper</title>\n"
        "<style>\n"
        "body {font-family: Arial; font-size: 7pt; width: 660px}\n"
        "h1 {font-size: 8pt; float: left; width: 565px; margin: 0}\n"
        "p {margin: 0}\n"
        "img {float: left; height: 90px; width: 64px; padding-right: 5px}\n"
        ".movie, .movie1 {display: flow-root}\n"
        ".movie1 {page-break-after: always}\n"
        ".data {float: left}\n"
        ".other_data {float: right; width: 296px}\n"
        ".bottom {text-align: justify; float: left; width: 100%}\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<div class=\"movie\">\n"
        "<a class=\"picture\"></a>\n"
        "<h1></h1>\n"
        "<div class=\"data\">\n"
        "<b>Genre:</b> <a class=\"genre\"></a><br />\n"
        "<b>Country:</b> <a class=\"country\"></a><br />\n"
        "<b>Year:</b> <a class=\"year\"></a><br />\n"
        "<b>Length:</b> <a class=\"length\"></a><br />\n"
        "<b>Director:</b> <a class=\"director\"></a><br />\n"
        "<b>IMDb:</b> <a class=\"imdb\"></a><br />\n"
        "</div>\n"
        "<div class=\"other_data\"></div>\n"
        "<div class=\"bottom\">\n"
        "<p class=\"actors\"><b>Actors:</b> <a></a></p>\n"
        "<p class=\"storyline\"><b>Storyline:</b> <a></a></p><br />\n"
        "</div>\n"
        "</div>\n"
        "</body>\n"
        "</html>\n");
}

namespace {

bool readUtf8(const QString &path, QString &text, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    text = QString::fromUtf8(file.readAll());
    return true;
}

bool writeUtf8(const QString &path, const QString &text, QString *error)
{
    const QString refused = SafeFile::whyNotReplaceable(path);
    if (!refused.isEmpty()) {
        if (error)
            *error = refused;
        return false;
    }
    if (!SafeFile::write(path, text.toUtf8())) {
        if (error)
            *error = QStringLiteral("Failed to write %1").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace

QString loadOrCreate(const QString &folder, QString *error)
{
    const QString path = QDir(folder).filePath(templateFileName());
    QString text;
    if (QFileInfo(path).isFile() && readUtf8(path, text, nullptr) && text.contains(otherDataMarker()))
        return text;
    text = builtIn();
    writeUtf8(path, text, error);
    return text;
}

QString loadOtherData(const QString &folder, QString *error)
{
    const QString path = QDir(folder).filePath(otherDataFileName());
    QString text;
    if (QFileInfo::exists(path)) {
        readUtf8(path, text, error);
        return text;
    }
    writeUtf8(path, QString(), error);
    return text;
}

bool saveOtherData(const QString &folder, const QString &text, QString *error)
{
    return writeUtf8(QDir(folder).filePath(otherDataFileName()), text, error);
}

} // namespace PrintTemplate
