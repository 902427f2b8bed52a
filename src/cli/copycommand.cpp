// reelkeeper-cli copy: what Ctrl+C in the main window puts on the clipboard for the rows that
// pass the filters: the clipboard template filled for each movie, in one of its three forms.

#include "cliio.h"
#include "commandline.h"
#include "filteroptions.h"

#include "browse/clipboardtemplates.h"
#include "browse/filterengine.h"
#include "browse/moviecopy.h"
#include "model/datafolder.h"
#include "model/settings.h"

#include <QDate>
#include <QTextDocument>

namespace cli {

int copy(const QStringList &args, const Io &io)
{
    CommandLine line("copy", withFilterOptions(
                                 {{"template", "NAME", "the stored template NAME instead of the "
                                                       "active one"},
                                  {"format", "text|html|rtf", "the form to print (default text)"}}));
    if (const auto stop = line.parse(args, io))
        return *stop;
    FilterState state;
    if (const auto stop = readFilterOptions(line, io, state))
        return *stop;
    const QString format = line.isSet("format") ? line.value("format") : QStringLiteral("text");
    if (format != QLatin1String("text") && format != QLatin1String("html")
        && format != QLatin1String("rtf"))
        return usageError(io, QStringLiteral("--format takes text, html or rtf"));
    MovieTable table;
    if (const auto stop = readListArgument(line, io, "copy", table))
        return *stop;

    const Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    ClipboardTemplates templates(DataFolder::path());
    if (line.isSet("template")) {
        const QString name = line.value("template");
        if (!templates.load(name))
            return failure(io, name, QStringLiteral("no such template (or not readable)"), 2);
    } else if (settings.clipboardTemplate != ClipboardTemplates::DefaultName
               && templates.exists(settings.clipboardTemplate)) {
        // As the program starts: the active template when it is stored, else the built-in one
        // (nothing is written to the data folder here).
        templates.load(settings.clipboardTemplate);
    }

    const QVector<int> copied = MovieCopy::rowsToCopy(
        table, FilterEngine::shownRows(table, state, QDate::currentDate()));
    if (copied.isEmpty() || templates.movie().isEmpty())
        return 0;  // the program copies nothing either
    const auto document = MovieCopy::build(templates.movie(), templates.separator(), table, copied,
                                           settings.sites.effective().imdbUrl);
    const MovieCopy::Formats formats = MovieCopy::formatsOf(*document);
    bool written = false;
    if (format == QLatin1String("rtf"))
        written = std::fwrite(formats.rtf.constData(), 1, size_t(formats.rtf.size()), io.out)
                  == size_t(formats.rtf.size());
    else
        written = writeOut(io.out, format == QLatin1String("html") ? formats.html
                                                                   : formats.plain + u'\n');
    if (!written || std::fflush(io.out) != 0)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
