#pragma once

#include "intake/relocation.h"

#include <QDialog>
#include <QVector>

class ListDocument;
class MarkableList;
class Prompter;
class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
struct Settings;

// "Change the location of files": one row per file item of the marked movies (or of all), lime
// where the file exists; a search of a new folder tree on a worker fills "New location", and
// "Change" rewrites the items. The rules live in Relocation, the walk in RelocationSearch.
class RelocationWindow : public QDialog
{
    Q_OBJECT
public:
    RelocationWindow(ListDocument &document, const Settings &settings, Prompter &prompter,
                     QWidget *parent = nullptr);

    // Takes the rows of the marked movies, or of all movies; false when they hold no file.
    bool load();

    static QString caption() { return QStringLiteral("Change the location of files"); }

    const QVector<RelocationRow> &rows() const { return m_rows; }
    MarkableList *grid() const { return m_grid; }
    QLineEdit *filterEdit() const { return m_filter; }
    QLineEdit *locationEdit() const { return m_location; }
    QPushButton *filterChooseButton() const { return m_filterChoose; }
    QPushButton *locationChooseButton() const { return m_locationChoose; }
    QPushButton *searchButton() const { return m_search; }
    QCheckBox *onlyMissingBox() const { return m_onlyMissing; }
    QCheckBox *dropUnfoundBox() const { return m_dropUnfound; }
    QProgressBar *progressBar() const { return m_progress; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *changeAndCloseButton() const { return m_changeAndClose; }
    RelocationSearch &search() { return *m_searcher; }

    // "Search": the worker over the new-location folder (a second press restarts it).
    void startSearch();
    // "Change" and "Change and close".
    void change(bool closeAfterwards);

signals:
    // Files cells changed (the main window refreshes the current movie).
    void filesChanged();

protected:
    void done(int result) override;

private:
    void fillGrid();
    void applyFilter();
    void updateButtons();
    void stopSearch();
    void searchFinished(const QStringList &locations);
    void chooseInto(QLineEdit *edit, QWidget *focusAfter);
    Relocation::ChangeOptions options() const;

    ListDocument &m_document;
    const Settings &m_settings;
    Prompter &m_prompter;
    QVector<RelocationRow> m_rows;
    QVector<int> m_searched;  // the rows the running search looks for, in its order
    RelocationSearch *m_searcher = nullptr;

    QLineEdit *m_filter = nullptr;
    QPushButton *m_filterChoose = nullptr;
    QLineEdit *m_location = nullptr;
    QPushButton *m_locationChoose = nullptr;
    QPushButton *m_search = nullptr;
    QCheckBox *m_onlyMissing = nullptr;
    QCheckBox *m_dropUnfound = nullptr;
    MarkableList *m_grid = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_change = nullptr;
    QPushButton *m_changeAndClose = nullptr;
};
