#pragma once

#include <QDialog>

class ListDocument;
class MarkableList;
class Prompter;
class QPushButton;

// "Monitored folders and ignored": the monitored-folders list and the ignore list of the open
// list side by side. "Remove" (or Delete) acts on the list that last had the focus: its marked
// rows, else its selected row. Every change goes to the document at once (and marks it
// modified).
class MonitoredFoldersWindow : public QDialog
{
    Q_OBJECT
public:
    MonitoredFoldersWindow(ListDocument &document, Prompter &prompter, QWidget *parent = nullptr);

    MarkableList *monitoredList() const { return m_monitored; }
    MarkableList *ignoredList() const { return m_ignored; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *monitorButton() const { return m_monitor; }
    QPushButton *ignoreFileButton() const { return m_ignoreFile; }
    QPushButton *ignoreFolderButton() const { return m_ignoreFolder; }

    void removeRows();
    void monitorFolder();
    void ignoreFile();
    void ignoreFolder();

signals:
    // A list changed (the main window updates its commands).
    void listsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    void fill();
    void updateEnabled();

    ListDocument &m_document;
    Prompter &m_prompter;
    MarkableList *m_monitored = nullptr;
    MarkableList *m_ignored = nullptr;
    MarkableList *m_lastFocused = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_monitor = nullptr;
    QPushButton *m_ignoreFile = nullptr;
    QPushButton *m_ignoreFolder = nullptr;
};
