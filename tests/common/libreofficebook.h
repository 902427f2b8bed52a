#pragma once

#include "model/movietable.h"
#include "model/xlsfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

// Excel 97-2003 workbooks made by LibreOffice, as a user of a spreadsheet makes them: the
// sheets are written as a flat OpenDocument spreadsheet and LibreOffice saves it as .xls.
namespace libreoffice {

using Sheet = std::vector<QStringList>;  // rows of cell texts

inline QString xmlEscaped(const QString &text)
{
    return text.toHtmlEscaped().replace(u'\n', QStringLiteral("&#10;"));
}

// The rows of a list: the stored columns and then the extra cells.
inline Sheet sheetOf(const std::vector<MovieRow> &rows)
{
    Sheet sheet;
    for (const MovieRow &row : rows) {
        QStringList cells;
        for (int c = 0; c < StoredColumnCount; ++c)
            cells << row[size_t(c)];
        cells << row.extra;
        sheet.push_back(cells);
    }
    return sheet;
}

// A flat OpenDocument spreadsheet of named sheets. Texts that the list file stores as numbers
// become numbers (except in column idColumn), every other text a string.
inline QByteArray flatSpreadsheet(const QList<QPair<QString, Sheet>> &sheets, int idColumn)
{
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.2\" "
        "office:mimetype=\"application/vnd.oasis.opendocument.spreadsheet\">"
        "<office:body><office:spreadsheet>");
    for (const auto &[name, rows] : sheets) {
        xml += QStringLiteral("<table:table table:name=\"%1\">").arg(xmlEscaped(name));
        for (const QStringList &row : rows) {
            xml += QStringLiteral("<table:table-row>");
            for (int c = 0; c < row.size(); ++c) {
                const QString &text = row.at(c);
                if (text.isEmpty())
                    xml += QStringLiteral("<table:table-cell/>");
                else if (c != idColumn && xls::storesAsNumber(text))
                    xml += QStringLiteral("<table:table-cell office:value-type=\"float\" "
                                          "office:value=\"%1\"><text:p>%1</text:p></table:table-cell>")
                               .arg(text);
                else
                    xml += QStringLiteral("<table:table-cell office:value-type=\"string\"><text:p>%1"
                                          "</text:p></table:table-cell>")
                               .arg(xmlEscaped(text));
            }
            xml += QStringLiteral("</table:table-row>");
        }
        xml += QStringLiteral("</table:table>");
    }
    xml += QStringLiteral("</office:spreadsheet></office:body></office:document>\n");
    return xml.toUtf8();
}

// Saves the sheets as dir/<baseName>.xls through LibreOffice; the path, or an empty string
// with *error.
inline QString makeWorkbook(const QString &dir, const QString &baseName,
                            const QList<QPair<QString, Sheet>> &sheets, QString *error)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *error = QStringLiteral("LibreOffice (soffice) is not installed (Debian package "
                                "libreoffice-calc); scripts/install-deps.sh installs it");
        return {};
    }
    const QString source = QDir(dir).filePath(baseName + QStringLiteral(".fods"));
    QFile f(source);
    if (!f.open(QIODevice::WriteOnly) || f.write(flatSpreadsheet(sheets, ColImdbId)) < 0) {
        *error = QStringLiteral("cannot write %1").arg(source);
        return {};
    }
    f.close();
    const QString outDir = QDir(dir).filePath(QStringLiteral("libreoffice-out"));
    QDir().mkpath(outDir);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir);
    p.setProcessEnvironment(env);
    // A profile of its own, so that a LibreOffice already running elsewhere does not take the job.
    p.start(soffice, {QStringLiteral("--headless"),
                      QStringLiteral("-env:UserInstallation=")
                          + QUrl::fromLocalFile(QDir(dir).filePath(QStringLiteral("lo-profile"))).toString(),
                      QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"),
                      outDir, source});
    if (!p.waitForStarted() || !p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        *error = QStringLiteral("LibreOffice did not finish");
        return {};
    }
    const QString made = QDir(outDir).filePath(baseName + QStringLiteral(".xls"));
    if (!QFileInfo::exists(made)) {
        *error = QStringLiteral("LibreOffice made no workbook: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return {};
    }
    return made;
}

} // namespace libreoffice
