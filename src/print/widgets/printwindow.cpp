/*
 * Builds the dialog that shows the movies' print page and lets the user print it or save it as an
 * MHT file. A PrintJob produces a page file from an input that a lambda gathers afresh at each
 * build: the other-data text, the movies, the pictures folder and the four options. The job's
 * signals drive the window: started switches to the progress page, finished loads the file into
 * the web view, and failed reports through the prompter. Print and Save are enabled, and pageShown
 * is emitted, only when the view's load has finished. done() stops the job and disables both
 * buttons again. Printing renders the view to PDF and then paints it with the header and footer
 * edits' texts.
 */
#include "printwindow.h"

#include "otherdatawindow.h"

#include "media/mediainfo.h"
#include "model/prompter.h"
#include "print/mhtarchive.h"
#include "print/mhtexport.h"
#include "print/pagemeasure.h"
#include "print/printjob.h"
#include "print/printtemplate.h"

#include <QCheckBox>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

namespace {

// Auto-default is off, so the button does not become the dialog's default when it gets focus, and
// Return in a line edit does not press it.
QPushButton *button(const QString &caption, const char *name, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// A check box with an object name and a starting state, which the caller takes from the settings.
QCheckBox *box(const QString &caption, const char *name, bool checked, QWidget *parent)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setChecked(checked);
    return b;
}

} // namespace

PrintWindow::PrintWindow(Settings &settings, const QString &dataFolder, Prompter &prompter,
                         Movies movies, QWidget *parent)
    : QDialog(parent), m_settings(settings), m_folder(dataFolder), m_prompter(prompter),
      m_movies(std::move(movies))
{
    setObjectName(QStringLiteral("printWindow"));
    setWindowTitle(QStringLiteral("Export / Print"));
    setModal(true);

    m_print = button(QStringLiteral("Print"), "printButton", this);
    m_save = button(QStringLiteral("Save"), "saveButton", this);
    m_otherData = button(QStringLiteral("Other data"), "otherDataButton", this);
    m_close = button(QStringLiteral("Close"), "closeButton", this);
    // Print and Save stay disabled until a built page has finished loading in the view.
    m_print->setEnabled(false);
    m_save->setEnabled(false);
    m_picture = box(QStringLiteral("Picture"), "pictureBox", settings.printPicture, this);
    m_actors = box(QStringLiteral("Actors"), "actorsBox", settings.printActors, this);
    m_storyline = box(QStringLiteral("Storyline"), "storylineBox", settings.printStoryline, this);
    m_pagination = box(QStringLiteral("Pagination"), "paginationBox", settings.printPagination, this);

    auto *edits = new QGridLayout;
    edits->addWidget(new QLabel(QStringLiteral("Header:"), this), 0, 0);
    edits->addWidget(new QLabel(QStringLiteral("Footer:"), this), 1, 0);
    static const char *const parts[] = {"Left", "Centre", "Right"};
    // Six line edits, one header and one footer edit for each of left, centre and right. For
    // example, i = 1 and row = 0 give headerCentreEdit, which is stored in m_header[1] and placed
    // at grid row 0, column 2.
    for (int i = 0; i < 3; ++i) {
        for (int row = 0; row < 2; ++row) {
            auto *edit = new QLineEdit(this);
            edit->setObjectName(QLatin1String(row == 0 ? "header" : "footer") + QLatin1String(parts[i])
                                + QLatin1String("Edit"));
            // The tooltip follows the text, so the whole text can be read even when it is wider
            // than the edit.
            connect(edit, &QLineEdit::textChanged, edit, &QWidget::setToolTip);
            (row == 0 ? m_header : m_footer)[i] = edit;
            edits->addWidget(edit, row, i + 1);
        }
    }
    // Only the centre footer starts with a text; showFor() fills the centre header.
    m_footer[1]->setText(PageDecoration::defaultCentreFooter());

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("printView"));
    // The shown page runs no scripts and cannot reach remote addresses.
    m_view->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    m_view->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("printProgress"));
    m_progress->setRange(0, 100);
    // The stack's index 0 is the view and index 1 is the progress page. buildStarted() and
    // buildFailed() switch by index, so the order of the addWidget calls below matters.
    auto *progressPage = new QWidget(this);
    auto *progressLayout = new QVBoxLayout(progressPage);
    progressLayout->addStretch(1);
    progressLayout->addWidget(m_progress);
    progressLayout->addStretch(1);
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(m_view);
    m_stack->addWidget(progressPage);

    auto *top = new QHBoxLayout;
    for (QWidget *w : {static_cast<QWidget *>(m_print), static_cast<QWidget *>(m_save),
                       static_cast<QWidget *>(m_otherData), static_cast<QWidget *>(m_close)})
        top->addWidget(w);
    top->addSpacing(16);
    for (QCheckBox *b : {m_picture, m_actors, m_storyline, m_pagination})
        top->addWidget(b);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(edits);
    layout->addWidget(m_stack, 1);
    resize(820, 760);

    // The lambda runs at every build, so the movies, the other-data text and the settings' options
    // are read at that moment. The options come from m_settings, not from the boxes;
    // optionToggled() writes them back. in.media turns a movie's files into texts through
    // MediaLibrary.
    m_job = new PrintJob(dataFolder, [this] {
        PrintPage::Input in;
        in.otherData = m_otherDataText;
        in.movies = m_movies();
        in.picturesFolder = QDir(m_folder).filePath(QStringLiteral("pictures"));
        in.options = {m_settings.printPicture, m_settings.printActors, m_settings.printStoryline,
                      m_settings.printPagination};
        in.measure = PageMeasure::measure();
        in.media = [](const QString &files) { return movieTexts(MediaLibrary::readMovie(files)); };
        return in;
    }, this);
    connect(m_job, &PrintJob::started, this, &PrintWindow::buildStarted);
    connect(m_job, &PrintJob::progressChanged, m_progress, &QProgressBar::setValue);
    connect(m_job, &PrintJob::finished, this, &PrintWindow::pageBuilt);
    connect(m_job, &PrintJob::failed, this, &PrintWindow::buildFailed);
    // A load that finishes while a newer build runs, or after the dialog has closed, is ignored. A
    // failed load is reported with the page's address.
    connect(m_view, &QWebEngineView::loadFinished, this, [this](bool ok) {
        if (m_job->isRunning() || !isVisible())
            return;
        if (!ok) {
            buildFailed(QStringLiteral("The page %1 could not be shown.").arg(m_shownPage));
            return;
        }
        m_stack->setCurrentWidget(m_view);
        m_print->setEnabled(true);
        m_save->setEnabled(true);
        m_progress->reset();
        m_print->setFocus();
        emit pageShown();
    });

    // toggled, not clicked: the keyboard and the accessibility bus's "toggle" change a box
    // without a click, and must rebuild the page as well.
    for (QCheckBox *b : {m_picture, m_actors, m_storyline, m_pagination})
        connect(b, &QCheckBox::toggled, this, &PrintWindow::optionToggled);
    connect(m_print, &QPushButton::clicked, this, &PrintWindow::print);
    connect(m_save, &QPushButton::clicked, this, &PrintWindow::save);
    connect(m_otherData, &QPushButton::clicked, this, &PrintWindow::editOtherData);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    // The loading error is not shown; m_otherDataText takes whatever loadOtherData returned.
    QString error;
    m_otherDataText = PrintTemplate::loadOtherData(m_folder, &error);
}

PrintWindow::~PrintWindow()
{
    // The job is also a child of this window, but QObject's child cleanup would run only after
    // this class's members are gone.
    delete m_job;  // waits for a running build, which calls back into this window's members
    m_job = nullptr;
}

void PrintWindow::showFor(const QString &listPath)
{
    m_listPath = listPath;
    // The centre header gets the list file's name without its last suffix; for example,
    // Films.old.rkl gives Films.old.
    m_header[1]->setText(QFileInfo(listPath).completeBaseName());
    // From now on, each toggle of a box writes all four options to the settings.
    m_shown = true;
    // Centred over the main window: Qt's own placement left this dialog (the one window with a
    // web view) in the screen's top left corner on X11.
    if (QWidget *owner = parentWidget()) {
        QRect frame = rect();
        frame.moveCenter(owner->window()->geometry().center());
        move(frame.topLeft());
    }
    // Queued, so the first build is requested once exec() has entered the dialog's event loop.
    QTimer::singleShot(0, this, &PrintWindow::rebuild);
    exec();
}

void PrintWindow::rebuild() { m_job->request(); }

// Runs on the job's started signal. It disables Print and Save until the new page has been shown,
// and hides the old page behind the progress bar.
void PrintWindow::buildStarted()
{
    m_print->setEnabled(false);
    m_save->setEnabled(false);
    m_progress->reset();
    m_progress->setValue(0);
    m_stack->setCurrentIndex(1);
}

void PrintWindow::pageBuilt(const QString &path)
{
    // Stored before the load, so a failed load and decoration() both use the new address.
    m_shownPage = QUrl::fromLocalFile(path).toString();
    m_progress->setValue(100);
    // The same address again: loading it shows the new file.
    m_view->load(QUrl::fromLocalFile(path));
}

void PrintWindow::buildFailed(const QString &message)
{
    // The dialog stays on the progress page, so a broken or stale page is not shown under the
    // error.
    m_stack->setCurrentIndex(1);
    m_progress->reset();
    m_prompter.inform(QStringLiteral("Export / Print"), message, Prompter::Icon::Error);
}

void PrintWindow::optionToggled()
{
    // Only after showFor() are the boxes written back to the settings that the build lambda reads.
    if (m_shown) {
        m_settings.printPicture = m_picture->isChecked();
        m_settings.printActors = m_actors->isChecked();
        m_settings.printStoryline = m_storyline->isChecked();
        m_settings.printPagination = m_pagination->isChecked();
    }
    rebuild();
}

OtherDataWindow *PrintWindow::otherDataWindow()
{
    // Created on first use as a child of this window; later calls return the same window.
    if (!m_otherDataWindow) {
        m_otherDataWindow = new OtherDataWindow(this);
        m_otherDataWindow->setText(m_otherDataText);
    }
    return m_otherDataWindow;
}

void PrintWindow::editOtherData()
{
    OtherDataWindow *window = otherDataWindow();
    // Reset each time, so the editor starts from the current text.
    window->setText(m_otherDataText);
    window->exec();
    // exec() returns when the window closes, and whatever the editor then holds becomes the text,
    // because the window has no cancel. A failed save is reported, but the new text is still used
    // by the rebuild.
    m_otherDataText = window->text();
    QString error;
    if (!PrintTemplate::saveOtherData(m_folder, m_otherDataText, &error))
        m_prompter.inform(QStringLiteral("Other data"), error, Prompter::Icon::Error);
    rebuild();
}

PagePrint::Decoration PrintWindow::decoration() const
{
    PagePrint::Decoration d;
    // In both arrays, index 0 is left, 1 is centre and 2 is right.
    d.header = {m_header[0]->text(), m_header[1]->text(), m_header[2]->text()};
    d.footer = {m_footer[0]->text(), m_footer[1]->text(), m_footer[2]->text()};
    d.title = QStringLiteral("Reelkeeper");
    // The address of the page being printed, as the view loaded it.
    d.address = m_shownPage;
    return d;
}

bool PrintWindow::printTo(QPrinter &printer, QString *error)
{
    // printToPdf answers through a callback. The local event loop waits for that answer, and the
    // has_value() check skips the wait when the answer arrived before exec().
    auto result = std::make_shared<std::optional<QByteArray>>();
    QEventLoop loop;
    m_view->page()->printToPdf(
        [result, &loop](const QByteArray &pdf) {
            *result = pdf;
            loop.quit();
        },
        PagePrint::sourceLayout());
    if (!result->has_value())
        loop.exec();
    // Both no answer and an empty PDF count as a failure.
    if (!result->has_value() || (*result)->isEmpty()) {
        if (error)
            *error = QStringLiteral("The page could not be printed.");
        return false;
    }
    // The PDF is laid out by PagePrint::sourceLayout() and then painted onto the printer with the
    // edits' header and footer.
    return PagePrint::paint(**result, printer, decoration(), error);
}

void PrintWindow::print()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Reelkeeper"));
    QPrintDialog dialog(&printer, this);
    // A cancelled print dialog prints nothing and reports nothing.
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString error;
    if (!printTo(printer, &error))
        m_prompter.inform(QStringLiteral("Export / Print"), error, Prompter::Icon::Error);
}

void PrintWindow::save()
{
    // The file the job last wrote is archived, not the view's contents. An empty result from
    // MhtExport::run means nothing was written, and no saved signal follows.
    const QString page = m_job->pagePath();
    const QString written = MhtExport::run(m_prompter, m_folder, MhtExport::proposedName(m_listPath),
                                         [&page](const QString &target) { return MhtArchive::save(page, target); });
    if (!written.isEmpty())
        emit saved(written);
}

void PrintWindow::done(int result)
{
    // Close, Escape, accept and reject all end here. The running build stops, and Print and Save
    // are disabled for the next showFor().
    m_job->stop();
    m_print->setEnabled(false);
    m_save->setEnabled(false);
    QDialog::done(result);
}
