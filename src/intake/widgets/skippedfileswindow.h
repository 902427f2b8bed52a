#pragma once

#include "intake/foundrows.h"

#include <QDialog>

class ListDocument;
class QTableWidget;
class QPushButton;

// "Skipped files": the files an intake passed over, with the movie that already holds each or a
// ticked box for an ignored one. Unticking takes the file off the ignore list (ticking puts it
// back); unIgnoredCount() tells how many stay un-ignored.
class SkippedFilesWindow : public QDialog
{
    Q_OBJECT
public:
    SkippedFilesWindow(const QVector<SkippedFile> &records, ListDocument &document,
                       QWidget *parent = nullptr);

    int unIgnoredCount() const { return m_unIgnored; }
    QTableWidget *table() const { return m_table; }
    QPushButton *closeButton() const { return m_close; }

    // Toggles the box of a row (row in the shown order); rows of present files have none.
    void toggle(int row);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ListDocument &m_document;
    QTableWidget *m_table = nullptr;
    QPushButton *m_close = nullptr;
    int m_unIgnored = 0;
};
