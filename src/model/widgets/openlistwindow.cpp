/*
 * Runs the "Open the list" dialog. It offers the lists taken from a history text and ends with a
 * Choice: open a list, open another, hand over files, or nothing. choose() makes a window, sets
 * its history, runs it modally and returns the choice. showEvent() clears the choice and refills
 * the table each time the window appears. Every way out goes through finish(), which stores the
 * choice and then accepts, or rejects when the kind is None.
 */
#include "openlistwindow.h"

#include "model/listchoice.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kPathRole = Qt::UserRole;
}

OpenListWindow::OpenListWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Open the list"));
    setAcceptDrops(true);

    m_table = new QTableWidget(0, 1, this);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setAccessibleName(tr("Lists"));
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row) { openRow(row); });

    m_open = new QPushButton(tr("Open"), this);
    // Open is the default button, but Enter in the table is caught by the event filter, which
    // opens the current row directly.
    m_open->setDefault(true);
    connect(m_open, &QPushButton::clicked, this, [this] { openRow(m_table->currentRow()); });
    m_openAnother = new QPushButton(tr("Open another"), this);
    connect(m_openAnother, &QPushButton::clicked, this,
            [this] { finish({Choice::OpenAnother, {}, {}}); });

    // Pasting files works wherever the focus is in the window.
    auto *paste = new QShortcut(QKeySequence::Paste, this);
    // Pasted data takes the same path as a drop, so pasting with no local files on the clipboard
    // closes the window with no choice.
    connect(paste, &QShortcut::activated, this,
            [this] { handOver(QGuiApplication::clipboard()->mimeData()); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_open);
    buttons->addWidget(m_openAnother);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(420, 300);
}

OpenListWindow::Choice OpenListWindow::choose(QWidget *parent, const QString &history)
{
    OpenListWindow window(parent);
    window.setHistory(history);
    window.exec();
    return window.choice();
}

void OpenListWindow::showEvent(QShowEvent *event)
{
    m_choice = {};
    fill();
    m_table->setFocus();
    QDialog::showEvent(event);
}

void OpenListWindow::fill()
{
    const QVector<ListChoice::Row> rows = ListChoice::historyRows(m_history);
    m_table->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        auto *item = new QTableWidgetItem(rows.at(i).shown);
        item->setToolTip(rows.at(i).hint);
        item->setData(kPathRole, rows.at(i).path);
        m_table->setItem(i, 0, item);
    }
    if (!rows.isEmpty())
        m_table->setCurrentCell(0, 0);
}

bool OpenListWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Select All is swallowed, so the one selected row stays as it is.
        if (key->matches(QKeySequence::SelectAll))
            return true;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            openRow(m_table->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void OpenListWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drop is offered only when the data holds local files.
    if (!ListChoice::localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void OpenListWindow::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    handOver(event->mimeData());
}

void OpenListWindow::openRow(int row)
{
    const QTableWidgetItem *item = m_table->item(row, 0);
    // With no current row (-1) or a row past the end there is no item, and the window stays open.
    if (!item)
        return;
    finish({Choice::Open, item->data(kPathRole).toString(), {}});
}

void OpenListWindow::handOver(const QMimeData *data)
{
    const QStringList files = ListChoice::localFiles(data);
    if (files.isEmpty()) {
        // With no local files the window closes with the kind None.
        finish({});
        return;
    }
    // A list file among the files is opened; otherwise all of the files go on as Intake.
    const QString list = ListChoice::listFileAmong(files);
    if (!list.isEmpty())
        finish({Choice::Open, list, {}});
    else
        finish({Choice::Intake, {}, files});
}

void OpenListWindow::finish(const Choice &choice)
{
    m_choice = choice;
    if (choice.kind == Choice::None)
        reject();
    else
        accept();
}
