/*
 * Shows name/count frequency tables and a text summary for the movies given to showFor.
 * NameCountModel keeps a whole table plus m_shown, the indexes of rows that pass the filter; a new
 * table, a new filter and a new sort all reset the model and rebuild m_shown. StatisticsWindow
 * builds four such models with fixed-place views. showFor fills them and runs the dialog modally.
 * The actor table stays empty until the ActorCountJob reports, and done() cancels that job and
 * empties the tables.
 */
#include "statisticswindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

NameCountModel::NameCountModel(const QString &header, bool nameHints, QObject *parent)
    : QAbstractTableModel(parent), m_header(header), m_nameHints(nameHints)
{
}

void NameCountModel::setTable(Statistics::Table table)
{
    // refilter runs inside the reset, so views never read m_shown while it still indexes the
    // previous table.
    beginResetModel();
    m_table = std::move(table);
    refilter();
    endResetModel();
}

void NameCountModel::setFilter(const QString &text)
{
    beginResetModel();
    m_filter = text;
    refilter();
    endResetModel();
}

// Sorting reorders m_table itself, so the indexes in m_shown are stale until refilter rebuilds
// them.
void NameCountModel::sortBy(int column, bool descending)
{
    beginResetModel();
    if (column == 1)
        Statistics::sortByCount(m_table, descending);
    else
        Statistics::sortByName(m_table, descending);
    refilter();
    endResetModel();
}

// m_shown maps view rows to m_table rows. For example, if only rows 0 and 2 pass nameShown,
// m_shown is [0, 2] and view row 1 shows m_table[2].
void NameCountModel::refilter()
{
    m_shown.clear();
    m_shown.reserve(m_table.size());
    for (int i = 0; i < m_table.size(); ++i)
        if (Statistics::nameShown(m_table.at(i).name, m_filter))
            m_shown.append(i);
}

int NameCountModel::rowCount(const QModelIndex &parent) const
{
    // A flat table: a valid parent has no children.
    return parent.isValid() ? 0 : int(m_shown.size());
}

int NameCountModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : 2; }

QVariant NameCountModel::data(const QModelIndex &index, int role) const
{
    // Rejects rows past m_shown, e.g. after a reset shrank the filtered list.
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Statistics::NameCount &n = m_table.at(m_shown.at(index.row()));
    switch (role) {
    case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(n.name) : QVariant(n.count);
    case Qt::ToolTipRole:
        // Name tooltips only for models built with nameHints; in this window that is every table
        // except genres.
        return index.column() == 0 && m_nameHints ? QVariant(n.name) : QVariant();
    case Qt::TextAlignmentRole:
        return index.column() == 1 ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    default:
        return {};
    }
}

QVariant NameCountModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? m_header : QStringLiteral("Count");
}

StatisticsWindow::StatisticsWindow(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Statistics"));
    setObjectName(QStringLiteral("statisticsWindow"));
    setModal(true);
    setFixedSize(773, 668);

    m_summary = new QPlainTextEdit(this);
    m_summary->setObjectName(QStringLiteral("statisticsSummary"));
    m_summary->setAccessibleName(QStringLiteral("Summary"));
    m_summary->setReadOnly(true);
    m_summary->setGeometry(1, 1, 333, 215);

    struct Place
    {
        const char *header;
        const char *name;
        QRect rect;
        bool hints;
    };
    // Indexed by Kind, so the order must stay Genres, Countries, Directors, Actors.
    const Place places[KindCount] = {
        {"Genre", "genreTable", QRect(0, 216, 131, 428), false},
        {"Country", "countryTable", QRect(130, 216, 205, 428), true},
        {"Director", "directorTable", QRect(334, 22, 220, 622), true},
        {"Actor", "actorTable", QRect(553, 22, 220, 622), true},
    };
    for (int k = 0; k < KindCount; ++k) {
        const Place &p = places[k];
        m_models[k] = new NameCountModel(QString::fromLatin1(p.header), p.hints, this);
        QTableView *v = new QTableView(this);
        v->setObjectName(QLatin1String(p.name));
        v->setAccessibleName(QString::fromLatin1(p.header));
        v->setModel(m_models[k]);
        v->setGeometry(p.rect);
        v->verticalHeader()->hide();
        // Row height is the font height plus 4 pixels, but never below 18.
        v->verticalHeader()->setDefaultSectionSize(qMax(18, fontMetrics().height() + 4));
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        // One row at a time: Ctrl+A selects nothing more.
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->setWordWrap(false);
        // The count keeps its column (wide enough for its header); the name takes the rest of
        // the table's width, as the design's name widths do.
        v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        v->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
        v->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
        // Count column is the header text's width plus 16 pixels, at least 40; column 0 stretches
        // over the rest.
        v->setColumnWidth(1, qMax(40, v->horizontalHeader()->fontMetrics().horizontalAdvance(
                                          QStringLiteral("Count")) + 16));
        v->horizontalHeader()->setSectionsClickable(true);
        v->horizontalHeader()->setHighlightSections(false);
        // Kind is captured by value, so each header reports its own table.
        const Kind kind = Kind(k);
        connect(v->horizontalHeader(), &QHeaderView::sectionClicked, this,
                [this, kind](int section) { headerClicked(kind, section); });
        m_views[k] = v;
    }

    m_directorFilter = new QLineEdit(this);
    m_directorFilter->setObjectName(QStringLiteral("directorFilter"));
    m_directorFilter->setAccessibleName(QStringLiteral("Director filter"));
    m_directorFilter->setGeometry(335, 1, 218, 21);
    m_actorFilter = new QLineEdit(this);
    m_actorFilter->setObjectName(QStringLiteral("actorFilter"));
    m_actorFilter->setAccessibleName(QStringLiteral("Actor filter"));
    m_actorFilter->setGeometry(554, 1, 218, 21);
    // Only directors and actors have filters; the text is mirrored into the field's tooltip.
    connect(m_directorFilter, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_directorFilter->setToolTip(t);
        m_models[Directors]->setFilter(t);
    });
    connect(m_actorFilter, &QLineEdit::textChanged, this, [this](const QString &t) {
        m_actorFilter->setToolTip(t);
        m_models[Actors]->setFilter(t);
    });

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("statisticsClose"));
    m_close->setGeometry(349, 643, 75, 25);
    m_close->setDefault(true);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);

    connect(&m_actorJob, &ActorCountJob::counted, this, &StatisticsWindow::actorsCounted);
}

void StatisticsWindow::showFor(const MovieTable &table, const QVector<int> &rows, TriState hdBox,
                               TriState seriesBox)
{
    m_hdBox = hdBox;
    m_seriesBox = seriesBox;
    // No actor count yet, so the summary is written without it until actorsCounted supplies one.
    m_actorCount.reset();
    m_result = Statistics::compute(table, rows);
    // Marks the receiver shown before starting, so a count finished while the window is open is
    // delivered.
    m_actorJob.setReceiverShown(true);
    m_actorJob.start(Statistics::castCells(table, rows));

    // Genres by count in the table's current direction, those never counted left out.
    Statistics::Table genres = m_result.genres;
    genres.erase(std::remove_if(genres.begin(), genres.end(),
                                [](const Statistics::NameCount &g) { return g.count == 0; }),
                 genres.end());
    // Genres keep their count direction across showings; the other three are reset to descending
    // below.
    Statistics::sortByCount(genres, m_countDescending[Genres]);
    m_models[Genres]->setTable(std::move(genres));
    m_countDescending[Countries] = m_countDescending[Directors] = m_countDescending[Actors] = true;
    m_models[Countries]->setTable(m_result.countries);
    m_models[Directors]->setTable(m_result.directors);
    // Actors start empty; actorsCounted fills them later.
    m_models[Actors]->setTable({});
    writeSummary();

    // Centres the dialog on the frame of the parent's top-level window.
    if (QWidget *p = parentWidget()) {
        const QRect frame = p->window()->frameGeometry();
        move(frame.center() - QPoint(width() / 2, height() / 2));
    }
    m_close->setFocus();
    // Blocks until the window closes; done() then does the cleanup.
    exec();
}

void StatisticsWindow::writeSummary()
{
    m_summary->setPlainText(
        Statistics::summaryLines(m_result, m_hdBox, m_seriesBox, m_actorCount).join(u'\n'));
}

void StatisticsWindow::actorsCounted(const Statistics::Table &actors)
{
    // A count that arrives after the window has closed is dropped.
    if (!isVisible())
        return;
    // Filled in one step on this thread: nothing can act on the window meanwhile.
    Statistics::Table sorted = actors;
    Statistics::sortByCount(sorted, true);
    m_countDescending[Actors] = true;
    m_models[Actors]->setTable(std::move(sorted));
    // The summary's actor count is the number of rows in the counted table.
    m_actorCount = int(actors.size());
    writeSummary();
    emit actorsShown();
}

void StatisticsWindow::headerClicked(Kind kind, int section)
{
    // Each click flips that table's direction first. Name flags start true, so the first name
    // click sorts ascending; the genre count flag starts false, so the first genre count click
    // sorts descending.
    if (section == 1) {
        m_countDescending[kind] = !m_countDescending[kind];
        m_models[kind]->sortBy(1, m_countDescending[kind]);
    } else {
        m_nameDescending[kind] = !m_nameDescending[kind];
        m_models[kind]->sortBy(0, m_nameDescending[kind]);
    }
}

void StatisticsWindow::done(int result)
{
    // A count that runs now ends without effect.
    m_actorJob.discard();
    // Set before QDialog::done, so the job treats the receiver as hidden from here on.
    m_actorJob.setReceiverShown(false);
    QDialog::done(result);
    // Clearing the fields emits textChanged, which also clears the director and actor model
    // filters.
    m_directorFilter->clear();
    m_actorFilter->clear();
    m_summary->clear();
    // Genres are left filled, with their first row selected for the next showing.
    for (int k = Countries; k < KindCount; ++k)
        m_models[k]->setTable({});
    if (m_models[Genres]->rowCount() > 0)
        m_views[Genres]->selectRow(0);
}
