// reelkeeper-cli print: the print page of the rows that pass the filters, as HTML, MHT or PDF.

#include "cliio.h"
#include "commandline.h"
#include "filteroptions.h"

#include "browse/filterengine.h"
#include "media/mediainfo.h"
#include "model/datafolder.h"
#include "model/movietable.h"
#include "model/safefile.h"
#include "print/mhtarchive.h"
#include "print/pagemeasure.h"
#include "print/pageprint.h"
#include "print/printpage.h"
#include "print/printtemplate.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

namespace cli {

// Builds the print page once and writes it to each output that is asked for, in the order HTML,
// MHT, PDF. The first failing output stops the outputs after it. Exit status: 2 when the page
// cannot be built, 1 when an output fails, 0 otherwise.
int print(const QStringList &args, const Io &io)
{
    CommandLine line("print", withFilterOptions({
        {"no-picture", nullptr, "without posters"},
        {"no-actors", nullptr, "without the actors"},
        {"no-storyline", nullptr, "without the storyline"},
        {"no-pagination", nullptr, "without page breaks"},
        {"html", "OUT.htm", "write the page there (standard output when no output is named)"},
        {"mht", "OUT.mht", "write the page with its posters as one MHT file"},
        {"pdf", "OUT.pdf", "print the page to a PDF file, with the page number and count in the footer"},
    }));
    if (const auto stop = line.parse(args, io))
        return *stop;
    FilterState state;
    // The filter options are checked before the list is read, so a bad option stops the command
    // without any reading.
    if (const auto stop = readFilterOptions(line, io, state))
        return *stop;
    MovieTable table;
    if (const auto stop = readListArgument(line, io, "print", table))
        return *stop;
    // The list path only gives the PDF header its text.
    const QString listPath = line.positional().value(0);

    const QString folder = DataFolder::path();
    PrintPage::Input in;
    QString error;
    in.templateText = PrintTemplate::loadOrCreate(folder, &error);
    in.otherData = PrintTemplate::loadOtherData(folder, &error);
    // Filters that depend on dates are judged against today's date, and only the rows they pass
    // are printed.
    const QList<int> shown = FilterEngine::shownRows(table, state, QDate::currentDate());
    in.movies = PrintPage::printedMovies(table, {shown.cbegin(), shown.cend()});
    in.picturesFolder = QDir(folder).filePath(QStringLiteral("pictures"));
    // Absolute addresses: the page may be written anywhere.
    in.picturePrefix = QUrl::fromLocalFile(in.picturesFolder).toString(QUrl::FullyEncoded) + u'/';
    // Each flag is true unless its --no- option is set, in the order picture, actors, storyline,
    // pagination.
    in.options = {!line.isSet("no-picture"), !line.isSet("no-actors"), !line.isSet("no-storyline"),
                  !line.isSet("no-pagination")};
    in.measure = PageMeasure::measure();
    // Given the file text of a movie, this reads the media info of all its parts together and
    // returns the placeholder texts, as "mediainfo --movie" prints them.
    in.media = [](const QString &files) { return movieTexts(MediaLibrary::readMovie(files)); };
    const PrintPage::Result page = PrintPage::build(in);
    keepUntilExit(std::move(table));
    // A page that is not Done is reported against the template file in the data folder, with exit
    // status 2.
    if (page.status != PrintPage::Status::Done)
        return failure(io, QDir(folder).filePath(PrintTemplate::templateFileName()), page.error, 2);

    const bool anyOutput = line.isSet("html") || line.isSet("mht") || line.isSet("pdf");
    // When no output option is given, the HTML goes to standard output. The flush is checked so
    // that a failing pipe is reported as a write error.
    if (!anyOutput) {
        if (!writeOut(io.out, page.html) || std::fflush(io.out) != 0)
            return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
        return 0;
    }
    if (line.isSet("html")) {
        const QString out = line.value("html");
        // An empty text means the file may be replaced. Any other text is the reason it may not,
        // and it is printed as the failure.
        const QString refused = SafeFile::whyNotReplaceable(out);
        if (!refused.isEmpty())
            return failure(io, out, refused, 1);
        if (!SafeFile::write(out, page.html.toUtf8()))
            return failure(io, out, QStringLiteral("could not be written"), 1);
    }
    if (line.isSet("mht")) {
        const QString out = line.value("mht");
        const QString refused = SafeFile::whyNotReplaceable(out);
        if (!refused.isEmpty())
            return failure(io, out, refused, 1);
        // The archive gets the page file's address in the data folder as the page's own address.
        const QByteArray archive = MhtArchive::pack(
            page.html, folder, QUrl::fromLocalFile(QDir(folder).filePath(PrintTemplate::pageFileName())).toString());
        if (!SafeFile::write(out, archive))
            return failure(io, out, QStringLiteral("could not be written"), 1);
    }
    if (line.isSet("pdf")) {
        const QString out = line.value("pdf");
        // htmlToPdf takes a URL, so the page is first written into a temporary directory.
        // QTemporaryDir removes that directory when it goes out of scope at the end of this block.
        QTemporaryDir temp;
        const QString htmlPath = temp.filePath(PrintTemplate::pageFileName());
        if (!temp.isValid() || !SafeFile::write(htmlPath, page.html.toUtf8()))
            return failure(io, out, QStringLiteral("no room for the page to print"), 1);
        const auto pdf = PagePrint::htmlToPdf(QUrl::fromLocalFile(htmlPath), &error);
        if (!pdf)
            return failure(io, out, error, 1);
        PagePrint::Decoration decoration;
        // The header shows the list's name without its last suffix, so "films.2024.xls" shows as
        // "films.2024".
        decoration.header.centre = QFileInfo(listPath).completeBaseName();
        decoration.footer.centre = PageDecoration::defaultCentreFooter();
        decoration.title = QStringLiteral("Reelkeeper");
        // The PDF records the address of the temporary HTML file it was printed from.
        decoration.address = QUrl::fromLocalFile(htmlPath).toString();
        if (!PagePrint::writePdf(*pdf, out, decoration, &error))
            return failure(io, out, error, 1);
    }
    return 0;
}

} // namespace cli
