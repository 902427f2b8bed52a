#pragma once

#include "intake/filediscovery.h"
#include "intake/foundfiles.h"

#include <QDialog>
#include <QVector>

class ListDocument;
class MarkableList;
class Prompter;
class QKeyEvent;
class QPushButton;

// "Found files": the video files, DVDs and Blu-ray discs that the search of the monitored folders
// found. The user renames a row in place (its name cell), moves it ("Change location"), puts it on
// the ignore list ("Remove") or hands every row to the add window ("Add", which accepts the
// window; the caller reads rows()). The disk work and the rows' rules live in FoundFiles.
class FoundFilesWindow : public QDialog
{
    Q_OBJECT
public:
    FoundFilesWindow(ListDocument &document, Prompter &prompter, QWidget *parent = nullptr);

    void setRows(const QVector<FoundFileRow> &rows);
    const QVector<FoundFileRow> &rows() const { return m_rows; }

    MarkableList *list() const { return m_list; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *changeLocationButton() const { return m_changeLocation; }
    QPushButton *addButton() const { return m_add; }

    // "Remove" (and Delete): the marked rows, else the selected row, go on the ignore list.
    void removeRows();
    // "Change location" of the selected row.
    void changeLocation();
    // "Add" (and Enter): closes the window accepted.
    void add();
    // The edit of row's name ended with name. Renames on the disk (asking to retry a failure);
    // false when the name is not taken (empty, unchanged or the rename given up).
    bool renameRow(int row, const QString &name);

signals:
    // The ignore list changed (the list file is modified).
    void ignoreListChanged();
    // A moved folder held files of the list: their items followed it (the list is modified).
    void listFilesChanged();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void showRow(int row);
    // The row was moved or renamed on the disk: it, the other rows and the list follow.
    void followMove(int row, const FoundFiles::Move &move);

    ListDocument &m_document;
    Prompter &m_prompter;
    QVector<FoundFileRow> m_rows;
    MarkableList *m_list = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_changeLocation = nullptr;
    QPushButton *m_add = nullptr;
    bool m_renaming = false;
};
