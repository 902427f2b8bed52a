#pragma once

#include "browse/actorcountjob.h"
#include "browse/statistics.h"

#include <QAbstractTableModel>
#include <QDialog>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;

// One frequency table of the statistics window: name and count, with a name filter.
class NameCountModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    NameCountModel(const QString &header, bool nameHints, QObject *parent = nullptr);

    void setTable(Statistics::Table table);
    const Statistics::Table &table() const { return m_table; }
    // Only names that contain text, ignoring case (empty: all).
    void setFilter(const QString &text);
    // Sorting by a header: column 0 by name, 1 by count (names ascending among equal counts).
    void sortBy(int column, bool descending);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void refilter();

    QString m_header;
    bool m_nameHints;
    Statistics::Table m_table;
    QString m_filter;
    QVector<int> m_shown;
};

// The "Statistics" window over the movies the grid shows. It lives as long as the program;
// each showing computes everything again, and the actor table follows from a count on a worker
// thread a little later.
class StatisticsWindow : public QDialog
{
    Q_OBJECT
public:
    explicit StatisticsWindow(QWidget *parent = nullptr);

    // Computes the statistics of rows (table rows) and shows the window modally; returns when
    // it has closed. hdBox and seriesBox: the filter strip's boxes, which choose summary lines.
    void showFor(const MovieTable &table, const QVector<int> &rows, TriState hdBox, TriState seriesBox);

    ActorCountJob &actorCount() { return m_actorJob; }
    QPlainTextEdit *summary() const { return m_summary; }
    QTableView *genreTable() const { return m_views[Genres]; }
    QTableView *countryTable() const { return m_views[Countries]; }
    QTableView *directorTable() const { return m_views[Directors]; }
    QTableView *actorTable() const { return m_views[Actors]; }
    QLineEdit *directorFilter() const { return m_directorFilter; }
    QLineEdit *actorFilter() const { return m_actorFilter; }
    QPushButton *closeButton() const { return m_close; }

signals:
    // The actor table has been filled from a count.
    void actorsShown();

public slots:
    void done(int result) override;

private:
    enum Kind { Genres, Countries, Directors, Actors, KindCount };
    void actorsCounted(const Statistics::Table &actors);
    void writeSummary();
    void headerClicked(Kind kind, int section);

    QPlainTextEdit *m_summary;
    QTableView *m_views[KindCount];
    NameCountModel *m_models[KindCount];
    bool m_countDescending[KindCount] = {false, true, true, true};
    bool m_nameDescending[KindCount] = {true, true, true, true};  // toggled before use
    QLineEdit *m_directorFilter;
    QLineEdit *m_actorFilter;
    QPushButton *m_close;
    ActorCountJob m_actorJob;

    Statistics::Result m_result;
    TriState m_hdBox = TriState::Grey;
    TriState m_seriesBox = TriState::Grey;
    std::optional<int> m_actorCount;
};
