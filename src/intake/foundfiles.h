#pragma once

#include "intake/filediscovery.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

class ListDocument;
class MovieTable;

// The rows of the "Found files" window and what the window does with them on the disk. A row
// is a file (folder ending in "/", name, extension) or a disc (its DVD or BDMV folder without
// a trailing "/", its title as name, no extension).
namespace FoundFiles {

// The search of the monitored folders: every folder in its order that exists and is not on
// the ignore list is walked; found are the video files, DVDs and Blu-ray discs that are neither
// in the list, nor ignored, nor found already.
QVector<FoundFileRow> searchMonitored(const QStringList &monitoredFolders, const QStringList &ignoreList,
                                      const MovieTable *list);

bool isDisc(const FoundFileRow &row);
// The ignore-list entry of a row the user removed: a file's path, a disc's folder (so that
// the next search does not enter it).
QString ignoreEntry(const FoundFileRow &row);
// The hint of a row: a file's path, a disc's folder without a final "/VIDEO_TS".
QString hint(const FoundFileRow &row);

// What the add window gets for a row: the file title and the file item with its size now.
struct AddRow
{
    QString fileTitle;
    QString fileItem;
};
AddRow addRowFor(const FoundFileRow &row);

// The characters a new name may not contain: # % & * / : < > ? \ { | }
bool isForbidden(QChar c);
QString withoutForbidden(const QString &text);

// A rename or move on the disk and the row as it reads afterwards.
struct Move
{
    QString from;
    QString to;
    FoundFileRow after;
};

// Renaming a row in place: a file keeps its folder and extension; a Blu-ray disc's movie folder
// (the folder above BDMV) and a DVD's folder above VIDEO_TS get the new name; a DVD whose
// VIDEO_TS.IFO lies in its movie folder renames that folder. nullopt for an empty or unchanged
// name (nothing to do, the name is not accepted).
std::optional<Move> renamePlan(const FoundFileRow &row, const QString &newName);
// Moving a row into folder: a file under its own name; a disc as its whole movie folder (the
// folder that carries its name, with everything in it), so that the disc stays one piece.
Move locationPlan(const FoundFileRow &row, const QString &folder);
// The folder a folder dialog for "Change location" starts in: a file's folder, for a disc the
// folder above its movie folder.
QString locationStart(const FoundFileRow &row);
// After move was carried out: the rows that lay inside a moved folder (the .VOB files of a DVD
// are rows of their own) name their new place, so that "Add" hands on paths that exist.
void followMove(QVector<FoundFileRow> &rows, const Move &move);
// Likewise the file items of the list's movies that lay inside a moved folder; true when a
// files cell changed (the list is then marked modified).
bool followMoveInList(ListDocument &document, const Move &move);
// Carries a move out. Never replaces what is at the destination; a file may cross file systems
// (copied, then the original removed), a folder only moves within one. False with the reason.
bool perform(const Move &move, QString *error = nullptr);

} // namespace FoundFiles
