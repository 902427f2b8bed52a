// reelkeeper-cli rename: the "Rename files" command without windows. Every movie of the list has
// its files renamed after its title (the options set what the window would), each rename is
// printed "<old path> → <new path>", and the list is saved with the new paths. With --dry-run
// nothing is renamed or saved: the lines tell what would happen. A group of parts is renamed
// with the whole proposed common part, as "OK" in the part window would without a selection.

#include "cliio.h"
#include "commandline.h"
#include "headlesslist.h"

#include "media/filerenamer.h"
#include "media/mediainfo.h"
#include "media/renamenames.h"
#include "model/listdocument.h"
#include "model/settings.h"

#include <QFileInfo>

#include <memory>

namespace cli {

namespace {

// Without a user to ask: the proposed part, whole.
class ProposalChooser : public PartChooser
{
public:
    Answer choosePart(const QStringList &, const QString &proposal) override { return {Choice::Ok, proposal}; }
};

} // namespace

int rename(const QStringList &args, const Io &io)
{
    CommandLine line("rename",
                     {{"by-original", nullptr, "name the files after the original title (default: the title)"},
                      {"data", "TEMPLATE", "the suffix after the title (placeholders %second_title, %HD, "
                                           "%width, %height, %audio_format, %audio_channels, %languages, "
                                           "%languages_channels, %languages_channels_formats, %genre, "
                                           "%year, %leave)"},
                      {"leave", "TEXT", "a text kept in the new name (%leave) when the old path holds it"},
                      {"rename-folder", nullptr, "also rename the folder of an ordinary file"},
                      {"colon", "TEXT", "what replaces a colon in the title (default \" - \")"},
                      {"slash", "TEXT", "what replaces a slash in the title (default \"-\")"},
                      {"dry-run", nullptr, "only print what would be renamed"}});
    if (const auto stop = line.parse(args, io))
        return *stop;
    QString listPath;
    if (const auto stop = xlsListArgument(line, io, "rename", listPath))
        return *stop;

    RenameOptions options;
    options.byOriginalTitle = line.isSet("by-original");
    options.dataTemplate = line.value("data");
    options.leave = line.value("leave");
    options.renameFolder = line.isSet("rename-folder");
    if (line.isSet("colon"))
        options.colonReplacement = line.value("colon");
    if (line.isSet("slash"))
        options.slashReplacement = line.value("slash");
    for (const QString &text : {options.colonReplacement, options.slashReplacement, options.dataTemplate, options.leave})
        if (RenameNames::holdsForbidden(text))
            return usageError(io, RenameNames::forbiddenMessage());
    const bool dryRun = line.isSet("dry-run");
    if (!QFileInfo(listPath).isFile())
        return failure(io, listPath, QStringLiteral("no such list file"), 2);
    if (RenameNames::needsMedia(options.dataTemplate) && !MediaLibrary::isAvailable())
        return failure(io, QStringLiteral("libmediainfo"), QStringLiteral("the library does not answer"), 2);

    const Settings settings = SettingsFile::load(SettingsFile::defaultPath());
    HeadlessList list(io, settings);
    if (const auto stop = list.open(listPath))
        return *stop;
    ListDocument &document = list.document();

    std::unique_ptr<RenameFileSystem> files;
    if (dryRun)
        files = std::make_unique<DryRunFileSystem>();
    else
        files = std::make_unique<DiskFileSystem>();
    ProposalChooser chooser;
    MovieRenamer renamer(options, *files, chooser);
    QString out;
    bool changed = false;
    const MovieTable &table = document.table();
    for (int r = 1; r <= table.movieCount(); ++r) {
        const MovieRenameResult result = renamer.rename(table.row(r));
        for (const RenameMove &m : result.moves) {
            appendEscaped(out, m.from);
            out += QStringLiteral(" → ");
            appendEscaped(out, m.to);
            out += u'\n';
        }
        // The list follows in a dry run too, so that later movies see the names earlier ones got.
        changed = applyRename(document.movies(), r, table.cell(ColImdbId, r), result) || changed;
    }
    const bool written = writeOut(io.out, out) && std::fflush(io.out) == 0;
    if (changed && !dryRun) {
        document.setModified(true);
        if (const auto stop = list.saveChanges(
                QStringLiteral("the files were renamed but the list could not be saved; "
                               "the lines above name their new paths")))
            return *stop;
    }
    if (!written)
        return failure(io, QStringLiteral("stdout"), QStringLiteral("write error"), 1);
    return 0;
}

} // namespace cli
