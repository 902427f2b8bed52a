#pragma once

#include "model/movietable.h"
#include "model/settings.h"
#include "print/pageprint.h"

#include <QDialog>

#include <functional>
#include <vector>

class QCheckBox;
class QLineEdit;
class QPrinter;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QWebEngineView;
class OtherDataWindow;
class PrintJob;
class Prompter;

// "Export / Print": the print page of the movies built on a worker thread (PrintJob) and shown
// in a web view (scripts off), printed with a three-part header and footer, or saved as an MHT
// file. The check boxes keep their settings; a click on one rebuilds the page (a running build
// restarts).
class PrintWindow : public QDialog
{
    Q_OBJECT
public:
    // The movies to print, taken afresh at every build.
    using Movies = std::function<std::vector<MovieRow>()>;

    PrintWindow(Settings &settings, const QString &dataFolder, Prompter &prompter, Movies movies,
                QWidget *parent = nullptr);
    ~PrintWindow() override;

    // Shows the window modally for the list at listPath and returns when it has closed.
    void showFor(const QString &listPath);

    // Prints the shown page on printer with the header and footer of the edits (what "Print"
    // does after the print dialog). False and *error on failure.
    bool printTo(QPrinter &printer, QString *error);
    PagePrint::Decoration decoration() const;

    QPushButton *printButton() const { return m_print; }
    QPushButton *saveButton() const { return m_save; }
    QPushButton *otherDataButton() const { return m_otherData; }
    QPushButton *closeButton() const { return m_close; }
    QCheckBox *pictureBox() const { return m_picture; }
    QCheckBox *actorsBox() const { return m_actors; }
    QCheckBox *storylineBox() const { return m_storyline; }
    QCheckBox *paginationBox() const { return m_pagination; }
    QLineEdit *headerEdit(int part) const { return m_header[part]; }  // 0 left, 1 centre, 2 right
    QLineEdit *footerEdit(int part) const { return m_footer[part]; }
    QWebEngineView *view() const { return m_view; }
    QProgressBar *progressBar() const { return m_progress; }
    PrintJob &job() const { return *m_job; }
    OtherDataWindow *otherDataWindow();
    // The address of the page the view shows (empty while none).
    QString shownPage() const { return m_shownPage; }

signals:
    // The built page is shown and "Print" and "Save" are enabled.
    void pageShown();
    // An MHT file was written.
    void saved(const QString &path);

public slots:
    void done(int result) override;

private:
    void rebuild();
    void buildStarted();
    void pageBuilt(const QString &path);
    void buildFailed(const QString &message);
    void optionToggled();
    void print();
    void save();
    void editOtherData();

    Settings &m_settings;
    QString m_folder;
    Prompter &m_prompter;
    Movies m_movies;
    QString m_otherDataText;
    QString m_listPath;
    bool m_shown = false;  // settings are stored only after the window has been shown
    QString m_shownPage;
    PrintJob *m_job = nullptr;
    OtherDataWindow *m_otherDataWindow = nullptr;

    QPushButton *m_print, *m_save, *m_otherData, *m_close;
    QCheckBox *m_picture, *m_actors, *m_storyline, *m_pagination;
    QLineEdit *m_header[3];
    QLineEdit *m_footer[3];
    QStackedWidget *m_stack;
    QWebEngineView *m_view;
    QProgressBar *m_progress;
};
