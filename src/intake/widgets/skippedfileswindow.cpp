/*
 * Shows a read-only table of skipped files, one row per SkippedFile, sorted by name, with the full
 * path kept in a hidden third column. Only rows of ignored files get a check state, so only they
 * can be toggled, by a click or Space. Each toggle edits the document's ignore list at once
 * through IgnoreList and moves m_unIgnored up or down by one. Return or Enter accepts the dialog.
 */
#include "skippedfileswindow.h"

#include "intake/ignorelist.h"
#include "model/fileitem.h"
#include "model/listdocument.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// ColPath is hidden and holds the path that toggle() needs, since the shown name is only a display
// name.
enum { ColName = 0, ColMovie = 1, ColPath = 2 };
}

SkippedFilesWindow::SkippedFilesWindow(const QVector<SkippedFile> &records, ListDocument &document,
                                       QWidget *parent)
    : QDialog(parent), m_document(document)
{
    setWindowTitle(QStringLiteral("Skipped files"));
    m_table = new QTableWidget(int(records.size()), 3, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("File"),
                                        QStringLiteral("Assigned to the movie or ignored"),
                                        QString()});
    m_table->setColumnHidden(ColPath, true);
    m_table->setAccessibleName(QStringLiteral("Skipped files"));
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < records.size(); ++i) {
        const SkippedFile &s = records.at(i);
        auto *name = new QTableWidgetItem(s.displayName);
        name->setToolTip(FileItem::itemKey(s.path));
        auto *movie = new QTableWidgetItem(s.ignored ? QString() : s.movieTitle);
        // Clearing ItemIsUserCheckable stops Qt's own click handling from flipping the box, so
        // only toggle() changes it and the ignore list stays in step with it.
        movie->setFlags(movie->flags() & ~Qt::ItemIsUserCheckable);
        if (s.ignored)
            movie->setCheckState(Qt::Checked);
        movie->setToolTip(s.ignored ? QString() : s.movieTitle);
        m_table->setItem(i, ColName, name);
        m_table->setItem(i, ColMovie, movie);
        m_table->setItem(i, ColPath, new QTableWidgetItem(s.path));
    }
    // Sorting happens after all rows are filled, so a row index is the shown row, not an index
    // into records; toggle() reads the path from the row itself.
    m_table->sortItems(ColName, Qt::AscendingOrder);
    m_table->resizeColumnToContents(ColName);
    if (m_table->rowCount() > 0)
        m_table->selectRow(0);
    // A click in any column of a row toggles that row.
    connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) { toggle(row); });
    m_table->installEventFilter(this);

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setAutoDefault(false);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(560, 320);
    m_table->setFocus();
}

void SkippedFilesWindow::toggle(int row)
{
    // Rows without a check state are left alone, and so is a missing item, such as row -1 from
    // currentRow() when there is no current row.
    QTableWidgetItem *box = m_table->item(row, ColMovie);
    if (!box || box->data(Qt::CheckStateRole).isNull())
        return;  // a file already in a movie: nothing to tick
    const QString path = m_table->item(row, ColPath)->text();
    const QString key = FileItem::itemKey(path);
    if (box->checkState() == Qt::Checked) {
        box->setCheckState(Qt::Unchecked);
        // The list holds item keys (a DVD's folder); a path entered by hand counts too.
        IgnoreList::remove(m_document, path);
        IgnoreList::remove(m_document, key);
        // m_unIgnored is a net count: unticking adds one and ticking again takes it back, so
        // unticking and re-ticking the same row leaves it unchanged.
        ++m_unIgnored;
    } else {
        box->setCheckState(Qt::Checked);
        IgnoreList::add(m_document, key);
        --m_unIgnored;
    }
}

bool SkippedFilesWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Space and Return/Enter are consumed on the table so that its own key handling does not also
    // act on them.
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Space:
            toggle(m_table->currentRow());
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            accept();
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}
