#pragma once

#include <QString>

#include <functional>

class Prompter;

// "Save" of the print window: the save dialog (filter "mht|*.mht") in folder with the proposed
// name, ".mht" made the ending, the overwrite question (No shows the dialog again), then save;
// a failure asks whether to try again (Yes shows the dialog again). save returns empty when it
// worked, else why not. Returns the saved path, or empty when the user gave up.
namespace MhtExport {

QString run(Prompter &prompter, const QString &folder, const QString &proposedName,
            const std::function<QString(const QString &target)> &save);

// The list file's name without its folder and its 4-character extension.
QString proposedName(const QString &listPath);

} // namespace MhtExport
