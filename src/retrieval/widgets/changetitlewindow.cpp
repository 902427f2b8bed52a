/*
 * Shows a dialog for picking a movie title: a list of alternative titles, an edit for an own
 * title, and an OK button. When shown, it centres itself over its parent, disables itself and
 * emits startRequested one millisecond later. jobEnded is expected to follow; it fills the list
 * and enables the window again. accept stores the choice in m_chosen for the caller to read
 * through chosenTitle().
 */
#include "changetitlewindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

ChangeTitleWindow::ChangeTitleWindow(int column, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("changeTitleWindow"));
    // Column 1 gives the original-title caption; every other value, not just 0, gives "Change the
    // title".
    setWindowTitle(captionFor(column));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("titleList"));
    auto *ownLabel = new QLabel(QStringLiteral("Own:"), this);
    m_own = new QLineEdit(this);
    m_own->setObjectName(QStringLiteral("ownTitleEdit"));
    ownLabel->setBuddy(m_own);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);

    auto *own = new QHBoxLayout;
    own->addWidget(ownLabel);
    own->addWidget(m_own, 1);
    own->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(own);
    resize(420, 320);

    connect(m_ok, &QPushButton::clicked, this, &ChangeTitleWindow::accept);
    // accept reads the list's current item, not the item the signal passes.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &ChangeTitleWindow::accept);
}

QString ChangeTitleWindow::captionFor(int column)
{
    return column == 1 ? QStringLiteral("Change the original title") : QStringLiteral("Change the title");
}

void ChangeTitleWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centring happens after the base showEvent, using the parent's frame centre minus this
    // dialog's own rect centre.
    if (QWidget *p = parentWidget())
        move(p->frameGeometry().center() - rect().center());
    // The window stays disabled until jobEnded runs; the single-shot timer emits the request only
    // after showEvent has returned.
    setEnabled(false);
    QTimer::singleShot(1, this, &ChangeTitleWindow::startRequested);
}

void ChangeTitleWindow::jobEnded(const QStringList &titles)
{
    // Plain strings get an empty region, so they show without brackets.
    QList<imdb::AlternativeTitle> list;
    for (const QString &title : titles)
        list << imdb::AlternativeTitle{title, QString()};
    jobEnded(list);
}

void ChangeTitleWindow::jobEnded(const QList<imdb::AlternativeTitle> &titles)
{
    m_list->clear();
    for (const imdb::AlternativeTitle &title : titles) {
        // For example, title "X" with region "CZ" shows "X  [CZ]", while UserRole keeps "X", so
        // accept returns the bare title.
        const QString shown = title.region.isEmpty()
                                  ? title.title
                                  : title.title + QStringLiteral("  [") + title.region + u']';
        auto *item = new QListWidgetItem(shown, m_list);
        item->setData(Qt::UserRole, title.title);
        item->setToolTip(title.title);
    }
    setEnabled(true);
    // With no titles, focus goes to the own edit instead.
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        m_list->setFocus();
    } else {
        m_own->setFocus();
    }
}

void ChangeTitleWindow::accept()
{
    // Resetting first keeps an earlier choice from surviving. Own text wins over a selected row,
    // even if it is only spaces; with neither, the result stays empty.
    m_chosen.reset();
    if (!m_own->text().isEmpty())
        m_chosen = m_own->text();
    else if (QListWidgetItem *item = m_list->currentItem())
        m_chosen = item->data(Qt::UserRole).toString();
    QDialog::accept();
}
