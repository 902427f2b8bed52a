/*
 * Builds and runs the program's main window. The constructor loads the settings and moves a
 * clear-text password into the password store. It then builds the document, toolbar, filter strip,
 * grid, detail panel and actor sidebar, and creates the controllers for adding, renaming, export
 * and file tracking. Every button and menu entry is bound to a Command, so updateCommands can
 * enable them all from one ListState. Rows are sorted, filtered and reselected through the model's
 * mapping between view rows and table rows. Closing asks the document first, may wait for an
 * update download and install it, then writes the settings.
 */
#include "mainwindow.h"

#include "app/mainlayout.h"
#include "app/programversion.h"
#include "app/startup.h"
#include "app/updatedownloader.h"
#include "app/widgets/aboutwindow.h"
#include "app/widgets/guidewindow.h"
#include "app/widgets/exportprintactions.h"
#include "app/widgets/listcontroller.h"
#include "app/widgets/settingswindow.h"
#include "app/widgets/windowlayout.h"
#include "app/widgets/widgetprompter.h"
#include "browse/clipboardtemplates.h"
#include "browse/moviecopy.h"
#include "browse/moviedetails.h"
#include "browse/widgets/actorsidebar.h"
#include "browse/widgets/detailpanel.h"
#include "browse/filterengine.h"
#include "browse/sorting.h"
#include "browse/widgets/filterstrip.h"
#include "browse/widgets/gridview.h"
#include "retrieval/widgets/addcontroller.h"
#include "retrieval/widgets/addwindow.h"
#include "retrieval/widgets/retrievalwindow.h"
#include "media/widgets/renamingwindow.h"
#include "app/widgets/moviefileactions.h"
#include "app/widgets/personalcolumnactions.h"
#include "app/widgets/renamecontroller.h"
#include "app/widgets/filetrackingactions.h"
#include "intake/filecheck.h"
#include "intake/widgets/missingfilewindow.h"
#include "model/listchoice.h"
#include "model/listhistory.h"
#include "model/passwordstore.h"
#include "model/widgets/backupswindow.h"
#include "model/widgets/openlistwindow.h"
#include "model/widgets/progresswindows.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include <utility>

MainWindow::MainWindow(const QString &settingsPath, const QString &dataFolder,
                       PasswordStore *passwords, QWidget *parent)
    : QMainWindow(parent), m_settingsPath(settingsPath), m_dataFolder(dataFolder), m_model(m_movies)
{
    // existed reports whether the settings file was already there; when it was not, this run is
    // the first run.
    bool existed = false;
    m_settings = SettingsFile::load(settingsPath, &existed);
    m_templates = std::make_unique<ClipboardTemplates>(dataFolder);
    m_templates->start(m_settings.clipboardTemplate);
    m_versionState = VersionCheck::initialState(m_settings);
    m_fetchVersion = VersionCheck::networkFetcher();
    m_programFile = QCoreApplication::applicationFilePath();
    // The built-in key is used to verify downloads; if it is empty, startUpdate refuses to
    // download.
    m_updatePublicKey = UpdateDownload::builtInPublicKey();
    m_firstRun = !existed;
    // Without a store passed in, the window makes its own keyring store and keeps it in
    // m_ownPasswords. m_passwords then points to either that store or the one given.
    if (!passwords) {
        m_ownPasswords = std::make_unique<KeyringPasswordStore>();
        passwords = m_ownPasswords.get();
    }
    m_passwords = passwords;
    if (m_settings.rememberLogin && !m_settings.legacyPassword.isEmpty()) {
        // An older settings file kept the password in clear text; from now on the keyring does.
        m_passwords->store(m_settings.login, m_settings.legacyPassword);
        m_settings.legacyPassword.clear();
    }
    // The account is loaded only after the migration above, so a migrated password is already in
    // the store when it is read.
    m_account = imdb::ImdbAccount::load(m_settings, *m_passwords);
    m_openUrl = [](const QUrl &url) { QDesktopServices::openUrl(url); };

    // m_prompter starts as the window's own prompter. setPrompter can replace it, and checkFiles
    // compares the two to decide whether the missing-file window asks the question.
    m_ownPrompter = std::make_unique<WidgetPrompter>(this);
    m_prompter = m_ownPrompter.get();
    // makeDocument needs m_prompter, so it runs here. The document then exists before the lambdas
    // below use it and before the constructor's closing calls run updateCommands.
    makeDocument();

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    buildToolbar();
    // The toolbar sits in the strip's top row where the columns below leave room, else above it.
    m_top = new QWidget(central);
    m_toolbarBox = new QWidget(m_top);
    auto *toolbarRow = new QHBoxLayout(m_toolbarBox);
    toolbarRow->setContentsMargins(0, 0, 0, 0);
    toolbarRow->setSpacing(6);
    // The buttons made by buildToolbar are moved into the toolbar box, which WindowLayout places
    // either in the strip's top row or above it.
    for (QPushButton *b : m_toolbar) {
        b->setParent(m_toolbarBox);
        toolbarRow->addWidget(b);
    }
    toolbarRow->addStretch();
    m_strip = new FilterStrip(m_top);
    // The strip is created after the toolbar box in the same parent; lower() puts it beneath the
    // box, so where the two overlap the buttons stay on top.
    m_strip->lower();

    m_grid = new GridView(m_model, m_settings, central);
    m_panel = new DetailPanel(m_settings, dataFolder, central);
    m_sidebar = new ActorSidebar(dataFolder, central);

    auto *left = new QVBoxLayout;
    left->setSpacing(4);
    left->addWidget(m_top);
    left->addWidget(m_grid, 1);
    left->addWidget(m_panel);
    auto *body = new QHBoxLayout;
    body->setSpacing(4);
    body->addLayout(left, 1);
    body->addWidget(m_sidebar);
    layout->addLayout(body, 1);
    setCentralWidget(central);
    // WindowLayout keeps references to the grid, strip, top row, toolbar box and m_settings. It
    // has to exist before applyWindowSettings, the header's resize handler and showEvent call it.
    m_layout = std::make_unique<WindowLayout>(*this, *m_grid, *m_strip, *m_top, *m_toolbarBox, m_settings);

    connect(m_grid, &GridView::currentTableRowChanged, this, &MainWindow::refresh);
    connect(m_panel, &DetailPanel::noteEdited, this, &MainWindow::noteEdited);
    connect(m_panel->imdbButton(), &QPushButton::clicked, this, &MainWindow::openMoviePage);
    connect(m_sidebar, &ActorSidebar::actorPageRequested, this, &MainWindow::openActorPage);
    connect(m_sidebar, &ActorSidebar::starsInRequested, this,
            [this](const QString &name) { m_sidebar->peopleFilter()->setText(name); });
    connect(m_sidebar->peopleFilter(), &QLineEdit::textChanged, m_sidebar, &ActorSidebar::setHighlight);
    connect(m_sidebar->peopleFilter(), &QLineEdit::textChanged, m_sidebar->list()->viewport(),
            qOverload<>(&QWidget::update));

    buildOtherMenu();
    buildGridMenu();
    buildShortcuts();
    m_fileActions = new MovieFileActions(*this);
    m_personal = new PersonalColumnActions(*this);
    // The statistics button goes straight to PersonalColumnActions; whether it is enabled comes
    // from the Statistics command bound in bindCommands.
    connect(m_toolbar[ToolStatistics], &QPushButton::clicked, m_personal, &PersonalColumnActions::showStatistics);
    m_adding = new AddController(*this, this);
    connect(m_toolbar[ToolAdd], &QPushButton::clicked, m_adding, &AddController::showAddWindow);
    connect(m_toolbar[ToolUpdate], &QPushButton::clicked, m_adding, &AddController::update);
    connect(m_gridActions.update, &QAction::triggered, m_adding, &AddController::update);
    connect(m_gridActions.paste, &QAction::triggered, this, &MainWindow::pasteFromClipboard);
    connect(m_gridActions.copy, &QAction::triggered, this, &MainWindow::copyMovies);
    connect(this, &MainWindow::filesForIntake, m_adding, &AddController::intakeFromOtherWindow);
    // Every command that is in both the "Other..." menu and the grid menu connects both actions to
    // the same slot, so the two behave alike.
    for (QAction *send : {m_otherActions.sendMyRating, m_gridActions.sendMyRating})
        connect(send, &QAction::triggered, m_adding, &AddController::sendRatings);
    connect(m_personal, &PersonalColumnActions::sendRatingRequested, m_adding, &AddController::sendRating);
    for (QAction *change : {m_otherActions.changeTitle, m_gridActions.changeTitle})
        connect(change, &QAction::triggered, m_adding, [this] { m_adding->changeTitle(ColTitle); });
    for (QAction *change : {m_otherActions.changeOriginalTitle, m_gridActions.changeOriginalTitle})
        connect(change, &QAction::triggered, m_adding, [this] { m_adding->changeTitle(ColOriginalTitle); });
    m_exportPrint = new ExportPrintActions(*this);
    for (QAction *print : {m_otherActions.exportPrint, m_gridActions.exportPrint})
        connect(print, &QAction::triggered, m_exportPrint, &ExportPrintActions::show);
    m_renaming = new RenameController(*this, this);
    for (QAction *rename : {m_otherActions.renameFiles, m_gridActions.renameFiles})
        connect(rename, &QAction::triggered, m_renaming, &RenameController::renameFiles);
    // Created after m_adding because it takes the add controller by reference to hand over found
    // files; the destructor deletes it before m_adding for the same reason.
    m_fileTracking = new FileTrackingActions(*this, *m_adding);
    // bindCommands uses the toolbar, both menus and the panel's buttons, so it runs only after all
    // of them exist.
    bindCommands();
    connect(m_grid, &GridView::marksChanged, this, &MainWindow::marksChanged);
    // Whatever changes the shown rows (a load, a sort, the filter, a removal) may change which
    // commands apply.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &MainWindow::updateCommands);
    connect(&m_model, &QAbstractItemModel::layoutChanged, this, &MainWindow::updateCommands);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &MainWindow::updateCommands);
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &MainWindow::updateCommands);
    m_strip->setPeopleField(m_sidebar->peopleFilter());
    m_strip->setTable(&m_model.table());
    m_strip->applySettings(m_settings);
    // On a filter change the current movie's IMDb id is remembered (an empty id when the table row
    // is 0, meaning no current row), so applyFilter can reselect that movie among the newly shown
    // rows.
    connect(m_strip, &FilterStrip::filterChanged, this, [this] {
        const int row = m_grid->currentTableRow();
        applyFilter(row > 0 ? m_document->table().cell(ColImdbId, row) : QString());
    });
    connect(m_strip, &FilterStrip::focusGridRequested, this, [this] {
        if (m_grid->isEnabled())
            m_grid->setFocus();
    });
    connect(m_strip, &FilterStrip::settingsChanged, this, [this] { m_strip->storeSettings(m_settings); });
    connect(m_grid, &GridView::quickSearch, m_strip, &FilterStrip::startQuickSearch);
    QHeaderView *header = m_grid->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    // Section -1 shows no sort indicator until sortRows or sortAfterLoad sets a real column.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    connect(header, &QHeaderView::sectionClicked, this, &MainWindow::sortByHeader);
    connect(header, &QHeaderView::sectionResized, this, [this] { m_layout->placeFilterStrip(); });
    // The filter on the grid catches Ctrl+C, Space and the arrow keys. The filter on the whole
    // application lets the first Alt key in any widget switch the captions to their accelerator
    // forms.
    m_grid->installEventFilter(this);
    qApp->installEventFilter(this);
    connect(m_grid, &GridView::ratingCleared, this, [this] { m_document->setModified(true); });
    connect(m_grid, &GridView::contextMenuRequested, this, [this](const QPoint &at) {
        refresh();
        m_gridMenu->popup(at);
    });
    setAcceptDrops(true);

    m_opening = new ProgressWindow(ProgressWindow::Opening, this);
    m_autoSave.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_autoSave, &QTimer::timeout, this, [this] {
        // The flag passed is true while a job runs or the backups window is shown; what the
        // document does with it is up to autoSave.
        m_document->autoSave(m_jobRunning || BackupsWindow::isShowing());
    });

    // A new, empty list until something is opened.
    m_movies.setHeaders(m_settings.seenWithDate, m_settings.customNames());
    setCaption(QStringLiteral("Reelkeeper"));
    disableMovieControls();
    applySidebarState();
    m_layout->updateMinimumWidth();
    // applyWindowSettings clamps the width to the minimum computed just before it, and
    // applyColumnHiding runs after it so the column layout sees the final size.
    applyWindowSettings();
    applyColumnHiding();
    restartAutoSave();
}

MainWindow::~MainWindow()
{
    // Qt deletes child objects after this destructor, when the members they refer to (the
    // model, the document, the settings, the account) are already gone. So everything that
    // holds such a reference goes first: the controllers (a running job ends with them), the
    // windows they own, then the widgets.
    qApp->removeEventFilter(this);
    m_autoSave.stop();
    // Deleting a null pointer does nothing, so this holds whether or not an update was ever
    // started.
    delete m_update;  // a running download stops here
    delete m_fileTracking;  // it hands rows to the add controller
    // jobWindowShown and searchMonitoredFolders test these pointers for null, so each is cleared
    // as soon as its object is deleted.
    m_fileTracking = nullptr;
    delete m_adding;
    m_adding = nullptr;
    delete m_renaming;
    m_renaming = nullptr;
    delete m_exportPrint;  // its window's build stops here
    m_exportPrint = nullptr;
    delete m_personal;
    m_personal = nullptr;
    delete m_fileActions;
    m_fileActions = nullptr;
    delete m_opening;
    m_opening = nullptr;
    // takeCentralWidget detaches the central widget, and deleting it removes the grid, panel,
    // sidebar, strip and toolbar together. Their pointers are cleared so that nothing runs on them
    // afterwards.
    delete takeCentralWidget();
    m_grid = nullptr;
    m_panel = nullptr;
    m_sidebar = nullptr;
    m_strip = nullptr;
    // The remaining direct child widgets, such as the two menus, are deleted here as well, while
    // the members they might use still exist.
    qDeleteAll(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly));
}

Prompter &MainWindow::prompter() const { return *m_prompter; }

void MainWindow::setPrompter(Prompter *prompter)
{
    // The document is built with the current prompter, so a new prompter means a new document; the
    // movies in m_movies are kept.
    m_prompter = prompter;
    makeDocument();
}

void MainWindow::makeDocument()
{
    // The file check and the controller are tied to the old document, so they go before it is
    // replaced. checkFiles makes a new check when it is next needed.
    m_fileCheck.reset();
    m_listController.reset();
    m_document = std::make_unique<ListDocument>(m_movies, m_settings, *m_prompter, m_dataFolder);
    m_document->setCurrentMovie(this);
    m_listController = std::make_unique<ListController>(*m_document, *this);
}


void MainWindow::buildToolbar()
{
    // The captions' order matches the Tool* indices used below and the F1..F9 keys of
    // buildShortcuts. The actors caption shows "<<" while the sidebar is open.
    const QStringList captions{QStringLiteral("New &list"), QStringLiteral("&Open"),
                               QStringLiteral("&Add"),      QStringLiteral("Re&move"),
                               QStringLiteral("&Update"),   QStringLiteral("Settin&gs"),
                               QStringLiteral("S&tatistics"), QStringLiteral("Ot&her..."),
                               m_settings.actorsWithPhotos ? QStringLiteral("A&ctors <<")
                                                           : QStringLiteral("A&ctors >>")};
    // The object names run in parallel with the captions, nine of each, and are indexed together
    // by i.
    static const char *const names[] = {"newListButton", "openButton", "addButton",
                                        "removeButton", "updateButton", "settingsButton",
                                        "statisticsButton", "otherButton", "actorsButton"};
    for (int i = 0; i < captions.size(); ++i) {
        auto *b = new QPushButton(captions.at(i), this);
        b->setObjectName(QLatin1String(names[i]));
        // NoFocus keeps a click on a button from taking the keyboard focus away from the grid.
        b->setFocusPolicy(Qt::NoFocus);
        m_toolbar << b;
    }
    m_newList = m_toolbar[ToolNewList];
    m_open = m_toolbar[ToolOpen];
    m_settingsButton = m_toolbar[ToolSettings];
    m_other = m_toolbar[ToolOther];
    m_actors = m_toolbar[ToolActors];
    m_toolbar[ToolStatistics]->setToolTip(QStringLiteral("Opens the currently displayed movies statistics"));
    connect(m_settingsButton, &QPushButton::clicked, this, [this] { showSettings(); });
    connect(m_actors, &QPushButton::clicked, this, &MainWindow::toggleActors);
    connect(m_newList, &QPushButton::clicked, this, [this] { m_document->newList(); });
    connect(m_open, &QPushButton::clicked, this, &MainWindow::openCommand);
    connect(m_other, &QPushButton::clicked, this, [this] {
        // A click while the menu is open only closes it (the menu's own mouse grab does that).
        m_otherMenu->setActiveAction(m_otherActions.save);
        // The menu opens 1 pixel right of and 24 pixels below the button's top-left corner, with
        // "Save" as its active entry.
        m_otherMenu->popup(m_other->mapToGlobal(QPoint(1, 24)), m_otherActions.save);
    });
    m_toolbar[ToolStatistics]->setEnabled(false);  // until the list's state enables it
}

void MainWindow::bindCommands()
{
    // One command may have several widgets: Remove is both the toolbar button and the grid menu
    // entry, and m_commands.apply switches all of a command's widgets together.
    const OtherMenuActions &o = m_otherActions;
    const GridMenuActions &g = m_gridActions;
    m_commands.bind(Command::NewList, m_newList);
    m_commands.bind(Command::Add, m_toolbar[ToolAdd]);
    m_commands.bind(Command::Remove, m_toolbar[ToolRemove]);
    m_commands.bind(Command::Remove, g.remove);
    m_commands.bind(Command::RemoveAndDeleteFiles, o.removeAndDeleteFiles);
    m_commands.bind(Command::RemoveAndDeleteFiles, g.removeAndDeleteFiles);
    m_commands.bind(Command::Update, m_toolbar[ToolUpdate]);
    m_commands.bind(Command::Update, g.update);
    m_commands.bind(Command::Paste, g.paste);
    m_commands.bind(Command::Copy, g.copy);
    m_commands.bind(Command::Save, o.save);
    m_commands.bind(Command::Play, m_panel->playButton());
    m_commands.bind(Command::AddFile, m_panel->addFileButton());
    m_commands.bind(Command::Statistics, m_toolbar[ToolStatistics]);
    m_commands.bind(Command::SendMyRating, o.sendMyRating);
    m_commands.bind(Command::SendMyRating, g.sendMyRating);
    m_commands.bind(Command::ChangeTitle, o.changeTitle);
    m_commands.bind(Command::ChangeTitle, g.changeTitle);
    m_commands.bind(Command::ChangeOriginalTitle, o.changeOriginalTitle);
    m_commands.bind(Command::ChangeOriginalTitle, g.changeOriginalTitle);
    m_commands.bind(Command::RenameFiles, o.renameFiles);
    m_commands.bind(Command::RenameFiles, g.renameFiles);
    m_commands.bind(Command::MonitoredFolders, o.monitoredFolders);
    m_commands.bind(Command::IgnoredNonexistent, o.ignoredNonexistent);
    m_commands.bind(Command::SearchMonitoredFolders, o.searchMonitoredFolders);
    m_commands.bind(Command::ChangeLocation, o.changeLocation);
    m_commands.bind(Command::ChangeLocation, g.changeLocation);
    m_commands.bind(Command::ExportPrint, o.exportPrint);
    m_commands.bind(Command::ExportPrint, g.exportPrint);
}

void MainWindow::updateCommands()
{
    // Model signals can reach this before the document exists, and in that case nothing is
    // applied.
    if (!m_document)
        return;
    const MovieTable &t = m_document->table();
    ListState state;
    state.movieCount = t.movieCount();
    state.shownCount = m_model.shownCount();
    state.markedCount = t.markedCount();
    state.modified = m_document->isModified();
    state.jobRunning = m_jobRunning;
    // The two side lists decide whether "Ignored nonexistent" and "Monitored folders" have
    // anything to show.
    state.ignoredNonexistentListed = !m_document->sideList(SideFiles::IgnoredNonexistent).isEmpty();
    state.monitoredFoldersListed = !m_document->sideList(SideFiles::MonitoredFolders).isEmpty();
    // CommandState::of turns the counts and flags into each command's enabled state, which apply
    // sets on every widget bound to that command.
    m_commands.apply(CommandState::of(state));
}

namespace {

// A menu entry, disabled until its feature enables it, found by its object name.
QAction *addMenuEntry(QMenu *menu, const QString &caption, const char *name)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(QLatin1String(name));
    // Entries start disabled; those bound in bindCommands are enabled by updateCommands, while
    // "Backups" and "About" have no command and are enabled by hand in buildOtherMenu.
    a->setEnabled(false);
    return a;
}

} // namespace

void MainWindow::buildOtherMenu()
{
    m_otherMenu = new QMenu(this);
    auto entry = [this](const QString &caption, const char *name) {
        return addMenuEntry(m_otherMenu, caption, name);
    };
    OtherMenuActions &o = m_otherActions;
    o.save = entry(QStringLiteral("&Save"), "saveAction");
    o.removeAndDeleteFiles = entry(QStringLiteral("Remove and &delete files"), "removeAndDeleteFilesAction");
    o.sendMyRating = entry(QStringLiteral("Se&nd my rating"), "sendMyRatingAction");
    o.monitoredFolders = entry(QStringLiteral("&Monitored folders and ignored"), "monitoredFoldersAction");
    o.ignoredNonexistent = entry(QStringLiteral("&Ignored nonexistent"), "ignoredNonexistentAction");
    o.searchMonitoredFolders = entry(QStringLiteral("Sear&ch monitored folders"), "searchMonitoredFoldersAction");
    o.changeTitle = entry(QStringLiteral("Change the &title"), "changeTitleAction");
    o.changeOriginalTitle = entry(QStringLiteral("Change the &original title"), "changeOriginalTitleAction");
    o.renameFiles = entry(QStringLiteral("Rename &files"), "renameFilesAction");
    o.changeLocation = entry(QStringLiteral("Change the &location of files"), "changeLocationAction");
    o.exportPrint = entry(QStringLiteral("&Export / Print..."), "exportPrintAction");
    o.backups = entry(QStringLiteral("&Backups"), "backupsAction");
    o.about = entry(QStringLiteral("&About the program"), "aboutAction");
    o.backups->setEnabled(true);
    o.about->setEnabled(true);
    connect(o.about, &QAction::triggered, this, &MainWindow::showAbout);
    // The menu's "Save" uses the dialog save mode, while the timer calls autoSave instead.
    connect(o.save, &QAction::triggered, this,
            [this] { m_document->save(ListDocument::SaveMode::Dialog); });
    connect(o.backups, &QAction::triggered, this, &MainWindow::showBackups);
}

void MainWindow::buildGridMenu()
{
    m_gridMenu = new QMenu(this);
    auto entry = [this](const QString &caption, const char *name) {
        return addMenuEntry(m_gridMenu, caption, name);
    };
    GridMenuActions &g = m_gridActions;
    g.copy = entry(QStringLiteral("&Copy"), "copyAction");
    g.paste = entry(QStringLiteral("&Paste"), "pasteAction");
    g.remove = entry(QStringLiteral("&Remove"), "removeAction");
    g.removeAndDeleteFiles = entry(QStringLiteral("Remove and &delete files"), "gridRemoveAndDeleteFilesAction");
    g.update = entry(QStringLiteral("&Update"), "updateAction");
    g.sendMyRating = entry(QStringLiteral("Se&nd my rating"), "gridSendMyRatingAction");
    g.changeTitle = entry(QStringLiteral("Change the &title"), "gridChangeTitleAction");
    g.changeOriginalTitle = entry(QStringLiteral("Change the &original title"), "gridChangeOriginalTitleAction");
    g.renameFiles = entry(QStringLiteral("Rename &files"), "gridRenameFilesAction");
    g.changeLocation = entry(QStringLiteral("Change the &location of files"), "gridChangeLocationAction");
    g.exportPrint = entry(QStringLiteral("&Export / Print..."), "gridExportPrintAction");
    // "Remove" presses the toolbar's "Remove", "Remove and delete files" the "Other..." menu's
    // entry (both are bound to the same commands).
    connect(g.remove, &QAction::triggered, m_toolbar[ToolRemove], &QPushButton::click);
    // Routing the grid's entries through the toolbar button and the "Other..." entry gives each
    // removal a single handler, whichever menu it comes from.
    connect(g.removeAndDeleteFiles, &QAction::triggered, m_otherActions.removeAndDeleteFiles,
            &QAction::trigger);
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // This filter sees every event of the application, not only the grid's; the grid-only keys
    // below are limited by watched == m_grid, and returning true swallows the key.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The first key pressed with Alt shows the accelerator forms of the panel's captions;
        // the shortcut override comes first, so the new mnemonics already catch this key.
        if (!m_acceleratorCaptions && (key->modifiers() & Qt::AltModifier || key->key() == Qt::Key_Alt)
            && isActiveWindow())
            showAcceleratorCaptions();
    }
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Ctrl+C in the grid copies the movies through the template, not the cell the view
        // would copy by itself.
        if (watched == m_grid && key->matches(QKeySequence::Copy)) {
            copyMovies();
            return true;
        }
        // Space in the grid goes to the rating filter, with Shift to the year, with Ctrl to the
        // length.
        if (watched == m_grid && key->key() == Qt::Key_Space) {
            // Exactly Shift goes to the year and exactly Ctrl to the length; any other
            // combination, such as Ctrl+Shift or none at all, goes to the rating.
            if (key->modifiers() == Qt::ShiftModifier)
                m_strip->focusYearSince();
            else if (key->modifiers() == Qt::ControlModifier)
                m_strip->focusLengthFrom();
            else
                m_strip->focusRatingFrom();
            return true;
        }
        // With the pointer over the storyline, Up and Down scroll it instead of moving the row.
        if (watched == m_grid && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            && key->modifiers() == Qt::NoModifier && m_panel->storyline()->underMouse()) {
            QScrollBar *bar = m_panel->storyline()->verticalScrollBar();
            // Down jumps to the end of the storyline and Up to its start, rather than moving by a
            // line.
            bar->setValue(key->key() == Qt::Key_Down ? bar->maximum() : bar->minimum());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::showAcceleratorCaptions()
{
    // The flag makes this run once per session; setBuddy makes the label mnemonics move the focus
    // to the people filter and to the note.
    m_acceleratorCaptions = true;
    m_panel->playButton()->setText(QStringLiteral("&Play"));
    m_panel->imdbButton()->setText(QStringLiteral("IM&Db"));
    m_sidebar->imdbButton()->setText(QStringLiteral("IMD&b"));
    m_sidebar->caption()->setText(QStringLiteral("Sta&rs:"));
    m_sidebar->caption()->setBuddy(m_sidebar->peopleFilter());
    m_panel->noteCaption()->setText(QStringLiteral("&Note:"));
    m_panel->noteCaption()->setBuddy(m_panel->note());
}

void MainWindow::setTopRow(int row)
{
    // A table row hidden by the filter has no view row (viewRow gives a negative value), and the
    // scroll position then stays as it is.
    const int v = m_model.viewRow(row);
    if (v >= 0)
        m_grid->verticalScrollBar()->setValue(v);
}

void MainWindow::scrollToCurrent() { m_grid->scrollTo(m_grid->currentIndex()); }

// The column and direction come from the settings, which sortRows writes back unchanged.
void MainWindow::sortList() { sortRows(m_settings.sortColumn, m_settings.sort == SortDirection::Descending); }

void MainWindow::focusGrid()
{
    activateWindow();
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

void MainWindow::setInputLocked(bool locked)
{
    // Only the central widget is disabled, not the window, so that it can still be minimised. Both
    // menus close so that no command starts while locked; Escape, closeEvent, drops and the
    // shortcuts check m_inputLocked as well.
    m_inputLocked = locked;
    centralWidget()->setEnabled(!locked);
    if (locked) {
        m_otherMenu->close();
        m_gridMenu->close();
    }
}

void MainWindow::restoreIfMinimised()
{
    if (!isMinimized())
        return;
    // alert draws attention to the window before it comes back in the state that changeEvent
    // recorded, for example maximised.
    QApplication::alert(this);
    setWindowState(m_stateBeforeMinimise);
}

void MainWindow::minimiseApplication() { showMinimized(); }

void MainWindow::setJobRunning(bool running)
{
    m_jobRunning = running;
    // The job flag is part of ListState, so a command that must not run during a job is switched
    // off at once.
    updateCommands();
}

void MainWindow::marksChanged()
{
    // Marks change which commands apply; the viewport is repainted so the marks show.
    updateCommands();
    m_grid->viewport()->update();
}

void MainWindow::buildShortcuts()
{
    // Function keys press their button only while it is enabled.
    const QList<QKeySequence> keys{Qt::Key_F1, Qt::Key_F2, Qt::Key_F3, Qt::Key_F4, Qt::Key_F5,
                                   Qt::Key_F6, Qt::Key_F7, Qt::Key_F8, Qt::Key_F9};
    // F1..F9 press m_toolbar[0..8] in order, so F1 is "New list" and F9 is "Actors". These keys
    // are not blocked by the input lock, only by the button's own enabled state.
    for (int i = 0; i < keys.size(); ++i) {
        auto *s = new QShortcut(keys[i], this);
        QPushButton *b = m_toolbar[i];
        connect(s, &QShortcut::activated, b, [b] {
            if (b->isEnabled())
                b->click();
        });
    }
    // Every shortcut made through add is dropped while input is locked.
    auto add = [this](const QKeySequence &k, auto f) {
        connect(new QShortcut(k, this), &QShortcut::activated, this, [this, f] {
            if (!m_inputLocked)
                f();
        });
    };
    add(QKeySequence(Qt::Key_F10), [this] {
        if (m_panel->imdbButton()->isEnabled())
            m_panel->imdbButton()->click();
    });
    add(QKeySequence(Qt::Key_F11), [this] {
        if (m_sidebar->imdbButton()->isEnabled() && m_sidebar->isVisible())
            m_sidebar->imdbButton()->click();
    });
    add(QKeySequence(Qt::Key_F12), [this] { m_strip->cycleHd(); });
    add(QKeySequence(Qt::ALT | Qt::Key_H), [this] { m_strip->cycleHd(); });
    add(QKeySequence(Qt::ALT | Qt::Key_S), [this] { m_strip->cycleSeries(); });
    add(QKeySequence(Qt::ALT | Qt::Key_E), [this] {
        // Alt+E cycles the seen filter only while the seen column is switched on in the settings.
        if (m_settings.seen)
            m_strip->cycleSeen();
    });
    // Alt+N and Alt+R are the mnemonics of the "Note:" and "Stars:" captions (see
    // showAcceleratorCaptions).
    add(QKeySequence(Qt::CTRL | Qt::Key_N), [this] {
        if (m_newList->isEnabled())
            m_newList->click();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openCommand(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
        if (m_toolbar[ToolUpdate]->isEnabled())
            m_toolbar[ToolUpdate]->click();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
        if (m_otherActions.save->isEnabled())
            m_otherActions.save->trigger();
    });
    add(QKeySequence(Qt::CTRL | Qt::Key_B), [this] { showBackups(); });
    // Ctrl+W goes through close(), so all of closeEvent's checks still apply.
    add(QKeySequence(Qt::CTRL | Qt::Key_W), [this] { close(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_V), [this] { pasteFromClipboard(); });
    add(QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copyMovies(); });
}

void MainWindow::applyWindowSettings()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Without any screen the work area is taken as 1920 by 1080.
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
    QSize size = Startup::windowSize(m_settings, work.height());
    // The width is clamped between the minimum size hint and the available width. For example, a
    // stored 500 with a hint of 900 and 1600 available gives 900.
    size.setWidth(qMin(qMax(size.width(), minimumSizeHint().width()), m_layout->availableWidth()));
    resize(size);
    if (m_settings.rememberPosition) {
        move(m_settings.positionX, m_settings.positionY);
    } else {
        // Centred in the work area, never above or left of it.
        move(qMax(work.left(), work.left() + (work.width() - width()) / 2),
             qMax(work.top(), work.top() + (work.height() - height()) / 2));
    }
    // The maximised state is restored only when the size is remembered as well.
    if (m_settings.rememberSize && m_settings.windowState == WindowShape::Maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void MainWindow::storeWindowSettings()
{
    // normalGeometry is the geometry before maximising, so a maximised window stores the size it
    // will return to; if it is invalid, the current geometry is stored instead.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    m_settings.positionX = normal.x();
    m_settings.positionY = normal.y();
    m_settings.sizeX = normal.width();
    m_settings.sizeY = normal.height();
    m_settings.windowState = isMaximized() ? WindowShape::Maximised : WindowShape::Normal;
}

void MainWindow::start(const QStringList &arguments)
{
    // Startup::decide chooses one of four starts from the arguments, the settings and the
    // first-run flag; the choice is copied into the deferred lambda.
    const StartupChoice choice = Startup::decide(arguments, m_settings, m_firstRun);
    // Deferred until the window is shown and the event loop runs.
    QTimer::singleShot(1, this, [this, choice] {
        // The version check runs at start once the program has its settings (not on the first
        // run); without an update host it ends at once.
        if (!m_firstRun)
            checkVersion();
        switch (choice.kind) {
        case StartupChoice::OpenList:
            openList(choice.path);
            break;
        case StartupChoice::ShowGuide:
            showGuide();
            break;
        case StartupChoice::ShowOpenListWindow:
            showOpenListWindow();
            break;
        case StartupChoice::EmptyList:
            break;
        }
        // From here on the strip filters; during start-up it only recorded changes.
        m_strip->setFilteringEnabled(true);
    });
}

void MainWindow::showGuide()
{
    // The local copy keeps the value across exec, because m_firstRun is cleared below; outside the
    // first run the guide is only shown, as when About asks for it.
    const bool firstRun = m_firstRun;
    GuideWindow guide(firstRun, this);
    guide.exec();
    if (!firstRun)
        return;
    // The first run goes on from the guide's last page to the settings, the desktop shortcut
    // and the add window; closed earlier, it ends here.
    m_firstRun = false;
    if (!guide.closedOnLastPage())
        return;
    // The settings window is told to offer the desktop shortcut, and the add window opens after it
    // closes.
    showSettings(SettingsAfter::OfferShortcut);
    m_adding->showAddWindow();
}

void MainWindow::checkVersion()
{
    // The state is kept for the About window, the newest version for explainUpdate, and the host
    // index for startUpdate's download.
    const VersionCheck::Result result =
        VersionCheck::run(VersionCheck::hosts(m_settings), m_fetchVersion, prompter(), m_settings,
                          ProgramVersion::number());
    m_versionState = result.state;
    m_newestVersion = result.newest;
    m_updateHost = result.hostIndex;
    if (result.updateRequested)
        startUpdate();
}

void MainWindow::setUpdateTarget(const QString &programFile, const QByteArray &publicKey)
{
    m_programFile = programFile;
    m_updatePublicKey = publicKey;
}

void MainWindow::startUpdate()
{
    // The order of checks is: without hosts or a replaceable program file the user is only told
    // how to update; without a key nothing is downloaded; otherwise the download starts.
    m_settings.ignoredVersion.clear();
    const QStringList hosts = VersionCheck::hosts(m_settings);
    if (hosts.isEmpty() || !UpdateDownload::canReplace(m_programFile)) {
        explainUpdate();
        return;
    }
    if (m_updatePublicKey.isEmpty()) {
        // Nothing unverified is ever put in place of the program.
        prompter().inform(QStringLiteral("Update"),
                          QStringLiteral("This build of Reelkeeper cannot verify downloaded updates, so "
                                         "it does not download them. Install the new version the way "
                                         "you installed this one."),
                          Prompter::Icon::Information);
        return;
    }
    // The downloader is made once and kept; later requests call start on the same object, so the
    // connections are made only once.
    if (!m_update) {
        m_update = new UpdateDownloader(prompter(), this);
        connect(m_update, &UpdateDownloader::progress, this, [this](int percent) {
            // The progress lives in m_captionSuffix, and setCaption appends it to whatever caption
            // the list has at that moment.
            m_captionSuffix = UpdateDownload::progressSuffix(percent);
            setCaption(m_baseCaption);
        });
        connect(m_update, &UpdateDownloader::tryFailed, this, [this] {
            m_captionSuffix.clear();
            setCaption(m_baseCaption);
        });
        connect(m_update, &UpdateDownloader::ended, this, [this] {
            // A close that waited for the download goes on now.
            if (m_update->isClosingPending())
                QTimer::singleShot(100, this, &QWidget::close);
        });
    }
    m_update->start(hosts, m_updateHost, m_programFile, m_updatePublicKey);
}

void MainWindow::explainUpdate()
{
    // The program is installed from a package: the package manager brings the new version.
    prompter().inform(QStringLiteral("Update"),
                      QStringLiteral("Reelkeeper %1 is available. Install it with your system's "
                                     "package manager (or the way you installed this one).")
                          .arg(m_newestVersion.isEmpty() ? QStringLiteral("(a newer version)") : m_newestVersion),
                      Prompter::Icon::Information);
}

void MainWindow::showAbout()
{
    AboutWindow about(m_versionState, this);
    // "Check" runs the same check as the start of the program and shows the new state in the About
    // window while it is still open.
    connect(&about, &AboutWindow::checkRequested, this, [this, &about] {
        checkVersion();
        about.setState(m_versionState);
    });
    connect(&about, &AboutWindow::updateRequested, this, &MainWindow::startUpdate);
    about.exec();
    // The guide opens only after About has closed, so only one modal window is shown at a time.
    if (about.guideRequested())
        showGuide();
}

void MainWindow::openList(const QString &path) { m_document->open(true, path); }

void MainWindow::openCommand()
{
    // With no remembered lists the file dialog opens at once (open(false)); otherwise the window
    // of recent lists is shown.
    if (ListHistory::paths(m_settings.lists).isEmpty())
        m_document->open(false);
    else
        showOpenListWindow();
}

void MainWindow::showOpenListWindow()
{
    // The window is modal: the main window takes no input until it closes.
    const OpenListWindow::Choice choice = OpenListWindow::choose(this, m_settings.lists);
    // Focus goes back to the grid whatever was chosen, even when the window was cancelled.
    m_grid->setFocus();
    switch (choice.kind) {
    case OpenListWindow::Choice::Open:
        openList(choice.path);
        break;
    case OpenListWindow::Choice::OpenAnother:
        m_document->open(false);
        break;
    case OpenListWindow::Choice::Intake:
        // Files chosen for intake while a job runs are dropped without a message.
        if (!m_jobRunning)
            emit filesForIntake(choice.files);
        break;
    case OpenListWindow::Choice::None:
        break;
    }
}

void MainWindow::showBackups()
{
    // The window gets the current path and whether the list is new; a restore goes through the
    // document.
    BackupsWindow window(m_dataFolder, prompter(), m_document->currentPath(),
                         m_document->isNewList(), this);
    connect(&window, &BackupsWindow::restoreRequested, this,
            [this](const BackupEntry &entry) { m_document->restoreBackup(entry); });
    window.exec();
    m_grid->setFocus();
}

void MainWindow::handleDroppedOrPasted(const QStringList &paths)
{
    // A list file among the paths wins. For example, a drop of a list file and two videos opens
    // the list and ignores the videos.
    const QString list = ListChoice::listFileAmong(paths);
    if (!list.isEmpty()) {
        openList(list);
        return;
    }
    // Paths that are not a list go to the add controller's intake, but only when there are some
    // and no job runs.
    if (!paths.isEmpty() && !m_jobRunning)
        emit filesForIntake(paths);
}

void MainWindow::copyMovies()
{
    // The shown movies in grid order (marked ones among them when any are marked), each a
    // filled copy of the template; nothing at all without movies or with an empty template.
    if (!m_grid->isEnabled() || m_model.shownCount() == 0 || m_templates->movie().isEmpty())
        return;
    QVector<int> shown;
    shown.reserve(m_model.shownCount());
    // View rows 0..shownCount-1 are turned into table rows, so the copy follows the grid's order
    // under the current sort and filter.
    for (int v = 0; v < m_model.shownCount(); ++v)
        shown << m_model.tableRow(v);
    // rowsToCopy narrows the shown rows to the marked ones when any are marked; an empty result
    // copies nothing.
    const QVector<int> rows = MovieCopy::rowsToCopy(m_document->table(), shown);
    if (rows.isEmpty())
        return;
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    const auto copy = MovieCopy::build(m_templates->movie(), m_templates->separator(),
                                       m_document->table(), rows,
                                       m_settings.sites.effective().imdbUrl);
    // The same text goes to the clipboard as plain text, HTML and RTF (under "text/rtf"), and
    // QClipboard takes ownership of the QMimeData.
    const MovieCopy::Formats formats = MovieCopy::formatsOf(*copy);
    auto *data = new QMimeData;
    data->setText(formats.plain);
    data->setHtml(formats.html);
    data->setData(QStringLiteral("text/rtf"), formats.rtf);
    QGuiApplication::clipboard()->setMimeData(data);
    QGuiApplication::restoreOverrideCursor();
}

void MainWindow::pasteFromClipboard()
{
    // Only the clipboard's local files count; anything else gives an empty list, and nothing
    // happens.
    handleDroppedOrPasted(ListChoice::localFiles(QGuiApplication::clipboard()->mimeData()));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only a shown window knows its frame: the minimum and the size follow it once.
    QTimer::singleShot(0, this, [this] { m_layout->fitToScreen(); });
}

void MainWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the program only when nothing focused took it first: an open drop-down,
    // menu or editor consumes its own Escape before it reaches the window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (!m_inputLocked)
            close();
        // Escape is accepted even while input is locked, so it goes no further either way.
        event->accept();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    // A drag is accepted only when it carries URLs and input is not locked; otherwise it is
    // ignored.
    if (!m_inputLocked && event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    if (m_inputLocked) {
        event->ignore();
        return;
    }
    // The paths are copied out now, because the mime data belongs to the drop and is not kept once
    // the event is over.
    const QStringList paths = ListChoice::localFiles(event->mimeData());
    event->acceptProposedAction();
    // The drop's own event must end before a list is opened or a window shown.
    QTimer::singleShot(0, this, [this, paths] { handleDroppedOrPasted(paths); });
}

void MainWindow::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::WindowStateChange) {
        const auto *e = static_cast<QWindowStateChangeEvent *>(event);
        // The state before minimising is stored without the minimised bit, for example maximised,
        // so that restoreIfMinimised and closeEvent bring back that state.
        if (isMinimized())
            m_stateBeforeMinimise = e->oldState() & ~Qt::WindowMinimized;
        else if (e->oldState() & Qt::WindowMinimized && jobWindowShown())
            // Minimising a job's window enabled this window only so that the whole program
            // could go down with it: brought back, it takes no input while the job writes the
            // list (no other list opened, no movie removed, no closing under the job).
            setInputLocked(true);
    }
    QMainWindow::changeEvent(event);
}

bool MainWindow::jobWindowShown() const
{
    const auto shown = [](const QWidget *w) { return w && w->isVisible(); };
    // True while the add window, the add progress window or the rename progress window is visible;
    // controllers already deleted count as showing nothing.
    return (m_adding && (shown(m_adding->addWindow()) || shown(m_adding->progressWindow())))
           || (m_renaming && shown(m_renaming->progressWindow()));
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // As with a disabled window: a secondary window or a running job must end first.
    if (m_inputLocked) {
        event->ignore();
        return;
    }
    // Minimised with a job's window, this window is enabled; closed then (from the taskbar), the
    // job would be cut off after the list was saved, and the list would miss its last changes.
    // The window comes back instead, locked while the job is on.
    if (jobWindowShown()) {
        if (isMinimized())
            setWindowState(m_stateBeforeMinimise);
        event->ignore();
        return;
    }
    // A list without movies, or one without changes, closes without bringing the window back.
    if (m_document->isModified() && m_document->table().movieCount() > 0 && isMinimized())
        setWindowState(m_stateBeforeMinimise);  // only a minimised window is brought back
    // A close that waited for the download has had its save question already.
    const bool waitedForDownload = m_update && m_update->isClosingPending();
    if (!waitedForDownload && !m_document->closeRequested()) {
        event->ignore();
        return;
    }
    if (m_update && m_update->isRunning()) {
        // The download ends first, with the window hidden; its end closes the program.
        m_update->setClosingPending();
        hide();
        event->ignore();
        return;
    }
    // A finished download is installed only when the program closes; a failure is reported, and
    // closing still goes on.
    if (m_update && m_update->isFinished()) {
        const QString failure = m_update->install();
        if (!failure.isEmpty())
            prompter().inform(QStringLiteral("Update"),
                              QStringLiteral("Failed to update the program: %1").arg(failure),
                              Prompter::Icon::Error);
    }
    // The settings are written only once every earlier step has let the close go on.
    writeSettingsAtClose();
    event->accept();
    // Closing a hidden window does not end the program by itself.
    if (waitedForDownload)
        QCoreApplication::quit();
}

void MainWindow::writeSettingsAtClose()
{
    storeWindowSettings();
    // The account's login and password go into the settings and the store, and the active
    // clipboard template is recorded, before the settings file is written.
    m_account.store(m_settings, *m_passwords);
    m_settings.clipboardTemplate = m_templates->activeName();
    // retryUntilDone repeats the save for as long as it fails and the user asks to try again.
    retryUntilDone(prompter(), QStringLiteral("Saving the settings"),
                   QStringLiteral("Failed to save the settings. Do you want to try it again?"),
                   [this] { return SettingsFile::save(m_settingsPath, m_settings); });
}

int MainWindow::currentRow() const { return m_grid->currentTableRow(); }

int MainWindow::topRow() const
{
    // rowAt(0) is the view row at the top edge; with no rows it gives -1 and the result is table
    // row 1.
    const int r = m_grid->rowAt(0);
    return r < 0 ? 1 : m_model.tableRow(r);
}

void MainWindow::filterOnAndReselect(const QString &rememberedId, int rememberedTopRow)
{
    Q_UNUSED(rememberedTopRow);
    applyFilter(rememberedId);
}

void MainWindow::resetFilterControls() { m_strip->resetToDefaults(); }

void MainWindow::applyFilter(const QString &rememberedId)
{
    // An empty table clears the filter and disables the controls before FilterEngine is asked
    // anything.
    const MovieTable &t = m_document->table();
    if (t.movieCount() == 0) {
        m_model.clearFilter();
        disableMovieControls();
        return;
    }
    // The current date goes to FilterEngine along with the strip's state, so filters that depend
    // on the date use today.
    m_model.setShownRows(FilterEngine::shownRows(t, m_strip->state(), QDate::currentDate()));
    if (m_model.shownCount() == 0) {
        disableMovieControls();
        return;
    }
    // reselectedRow gets a test of whether a table row is still shown; a result above 0 is a row
    // to select and centre, and 0 means none was found.
    const int row = FilterEngine::reselectedRow(
        t, rememberedId, [this](int r) { return m_model.viewRow(r) >= 0; });
    if (row > 0) {
        selectRow(row);
        m_grid->centreCurrentRow();
    }
    enableMovieControls(false);
}

void MainWindow::sortByHeader(int column)
{
    // Negative columns, columns after ColCustom3, and tables for which headerClickSorts is false
    // leave the order as it is.
    if (column < 0 || column > ColCustom3 || !Sorting::headerClickSorts(m_document->table()))
        return;
    const Sorting::SortState next =
        Sorting::SortState{m_settings.sortColumn, m_settings.sort == SortDirection::Descending}.afterHeaderClick(column);
    const int row = m_grid->currentTableRow();
    // The current movie's id is taken before the sort because the reorder moves the table rows;
    // applyFilter then finds the movie again by its id.
    const QString id = row > 0 ? m_document->table().cell(ColImdbId, row) : QString();
    sortRows(next.column, next.descending);
    applyFilter(id);
}

void MainWindow::sortRows(int column, bool descending)
{
    // The settings follow every sort, so the direction and column are kept for sortList and for
    // the next start.
    m_settings.sortColumn = column;
    m_settings.sort = descending ? SortDirection::Descending : SortDirection::Ascending;
    const std::vector<int> order = Sorting::sortedOrder(m_document->table(), column, descending);
    // The table's movies are reordered inside m_movies.reset, using the order computed from the
    // table before the change.
    m_movies.reset([&order](MovieTable &t) { t.reorderMovies(order); });
    m_grid->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
}

void MainWindow::sortAfterLoad(int column, bool descending, bool run)
{
    // A list with fewer than two movies, or one whose sort is not to run, only gets the stored
    // column and the indicator.
    if (run && m_document->table().movieCount() >= 2) {
        sortRows(column, descending);
        return;
    }
    m_settings.sortColumn = column;
    m_settings.sort = descending ? SortDirection::Descending : SortDirection::Ascending;
    m_grid->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder
                                                                    : Qt::AscendingOrder);
}

void MainWindow::selectRow(int row)
{
    const int v = m_model.viewRow(row);
    if (v >= 0)
        m_grid->setCurrentIndex(m_model.index(v, 0));
}

void MainWindow::applyColumnHiding()
{
    // Every column from ColCast to the end is hidden first, then each optional column follows its
    // setting, including the three custom columns from ColCustom1 onward.
    for (int c = ColCast; c < ColumnCount; ++c)
        m_grid->setColumnHidden(c, true);
    m_grid->setColumnHidden(ColOriginalTitle, !m_settings.originalTitle);
    m_grid->setColumnHidden(ColMyRating, !m_settings.myRating);
    m_grid->setColumnHidden(ColSeen, !m_settings.seen);
    m_grid->setColumnHidden(ColAdded, !m_settings.columnAdded);
    for (int i = 0; i < 3; ++i)
        m_grid->setColumnHidden(ColCustom1 + i, !m_settings.custom[i]);
    m_layout->layoutColumns();
}

void MainWindow::enableMovieControls(bool selectFirst)
{
    // Nothing to enable for an empty list.
    if (m_document->table().movieCount() == 0)
        return;
    m_panel->enableControls();
    m_sidebar->caption()->setVisible(m_settings.actorsWithPhotos);
    // Row 1 of what the grid shows, which under a filter need not be the table's row 1.
    if ((selectFirst || !m_grid->currentIndex().isValid()) && m_model.shownCount() > 0)
        m_grid->setCurrentIndex(m_model.index(0, 0));
    m_grid->setEnabled(true);
    // The grid is enabled before updateCommands and refresh, since refresh returns at once while
    // the grid is disabled.
    updateCommands();
    refresh();
}

void MainWindow::disableMovieControls()
{
    // The panel empties; the commands follow what is shown.
    m_panel->clear();
    // The caption is hidden as well, because enableMovieControls shows it again only while the
    // sidebar with photos is on.
    m_sidebar->clear();
    m_sidebar->caption()->hide();
    m_grid->setEnabled(false);
    updateCommands();
}

void MainWindow::refresh()
{
    const int row = m_grid->currentTableRow();
    // Table row 0 means no current row; with it, or with a disabled grid, the panel keeps what it
    // shows.
    if (!m_grid->isEnabled() || row == 0)
        return;
    const MovieTable &t = m_document->table();
    m_panel->showMovie(t, row);
    // The cast is parsed in any case, but the sidebar shows it only while the photos setting is
    // on; otherwise it is cleared.
    const QVector<MovieDetails::Actor> actors = MovieDetails::parseCast(t.cell(ColCast, row));
    if (m_settings.actorsWithPhotos)
        m_sidebar->showCast(actors);
    else
        m_sidebar->clear();
}

void MainWindow::noteEdited(const QString &text)
{
    const int row = m_grid->currentTableRow();
    // Without a current row, or when the text is unchanged (for example when focus leaves the note
    // without an edit), the list is not marked modified.
    if (row == 0 || m_document->table().cell(ColNote, row) == text)
        return;
    m_movies.setCell(ColNote, row, text);
    m_document->setModified(true);
}

void MainWindow::openMoviePage()
{
    const int row = m_grid->currentTableRow();
    if (row == 0)
        return;
    // The URL combines the effective site's IMDb address with the current movie's id; opening goes
    // through m_openUrl, which the constructor sets to QDesktopServices.
    m_openUrl(QUrl(MovieDetails::moviePageUrl(m_settings.sites.effective().imdbUrl,
                                              m_document->table().cell(ColImdbId, row))));
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

void MainWindow::openActorPage()
{
    const MovieDetails::Actor *actor = m_sidebar->selectedActor();
    // A selected actor without a person id has no page, so nothing is opened.
    if (!actor || actor->personId.isEmpty())
        return;
    m_openUrl(QUrl(MovieDetails::actorPageUrl(m_settings.sites.effective().imdbUrl, actor->personId)));
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

void MainWindow::applySidebarState()
{
    const bool shown = m_settings.actorsWithPhotos;
    m_actors->setText(shown ? QStringLiteral("A&ctors <<") : QStringLiteral("A&ctors >>"));
    // The caption and the tooltip change together with the sidebar, and the panel is told so it
    // can fit its layout to the change.
    m_actors->setToolTip(shown ? QStringLiteral("Closes sidebar with photos of actors")
                               : QStringLiteral("Opens sidebar with photos of actors"));
    m_sidebar->setVisible(shown);
    m_panel->setSidebarShown(shown);
}

void MainWindow::toggleActors()
{
    m_settings.actorsWithPhotos = !m_settings.actorsWithPhotos;
    applySidebarState();
    // The window grows by the sidebar's width when it opens and shrinks by the same width when it
    // closes, so the grid keeps its width.
    m_layout->widenBy(m_settings.actorsWithPhotos ? MainLayout::SidebarWidth : -MainLayout::SidebarWidth);
    refresh();
}

void MainWindow::columnToggled(int column, bool shown, int widthChange)
{
    // widthChange is added to the window's width, so showing or hiding a column keeps the widths
    // of the others.
    m_grid->setColumnHidden(column, !shown);
    m_layout->widenBy(widthChange);
    m_layout->layoutColumns();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    // The viewport has its new width once the layout has run.
    QTimer::singleShot(0, this, [this] {
        m_layout->layoutColumns();
        refresh();
    });
}

void MainWindow::showSettings(SettingsAfter after)
{
    // A login saved in the "Login" window during this run shows in the window.
    m_account.store(m_settings, *m_passwords);
    SettingsWindow window(m_settings, *m_passwords, prompter(), this);
    window.addTemplateEditor(*m_templates);
    // These connections apply changes while the settings window is still open; the strip and its
    // placement follow only after exec returns.
    connect(&window, &SettingsWindow::columnShown, this, &MainWindow::columnToggled);
    connect(&window, &SettingsWindow::seenWithDateChanged, this, [this](int widthChange) {
        m_layout->widenBy(widthChange);
        m_layout->layoutColumns();
    });
    connect(&window, &SettingsWindow::headersChanged, this,
            [this] { m_movies.setHeaders(m_settings.seenWithDate, m_settings.customNames()); });
    connect(&window, &SettingsWindow::filesDisplayChanged, this, &MainWindow::refresh);
    connect(&window, &SettingsWindow::autoSaveChanged, this, &MainWindow::restartAutoSave);
    connect(&window, &SettingsWindow::hoverChanged, m_grid, &GridView::updateHoverColors);
    connect(&window, &SettingsWindow::goToHoverRowChanged, m_grid, &GridView::restartHoverJump);
    connect(&window, &SettingsWindow::hdThresholdsChanged, this, &MainWindow::hdThresholdsChanged);
    connect(&window, &SettingsWindow::filesOrderChanged, this, &MainWindow::filesOrderChanged);
    window.exec();
    // The desktop shortcut is offered only after the window has closed, and only on the first
    // run's path from the guide.
    if (after == SettingsAfter::OfferShortcut)
        window.createShortcut();
    // The window stored a changed login and password; the account of this run follows them.
    if (window.loginChanged())
        m_account = imdb::ImdbAccount::load(m_settings, *m_passwords);
    m_strip->applySettings(m_settings);
    m_layout->placeFilterStrip();
    if (m_grid->isEnabled())
        m_grid->setFocus();
}

void MainWindow::setCaption(const QString &caption)
{
    // The download's last progress stays after the caption's base changes.
    m_baseCaption = caption;
    setWindowTitle(caption + m_captionSuffix);
}

void MainWindow::openingStarted()
{
    // Filtering and the title field stop while a list is read, input is locked, and processEvents
    // without user input lets the "Opening" window paint before the reading starts.
    m_strip->setFilteringEnabled(false);
    m_strip->titleEdit()->setEnabled(false);
    setInputLocked(true);
    m_opening->show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MainWindow::openingFinished()
{
    // openingFinished undoes openingStarted and gives the focus back to the grid.
    m_strip->titleEdit()->setEnabled(true);
    m_strip->setFilteringEnabled(true);
    m_opening->hide();
    setInputLocked(false);
    activateWindow();
    m_grid->setFocus();
}

void MainWindow::restartAutoSave()
{
    m_autoSave.stop();
    if (m_settings.autoSaveContinuously) {
        // The interval in minutes is clamped to 1..60: for example, 0 gives 1 minute (60000 ms)
        // and 90 gives 60 minutes.
        m_autoSave.setInterval(qBound(1, m_settings.autoSaveAfter, 60) * 60000);
        m_autoSave.start();
    }
}

void MainWindow::checkFiles()
{
    // The check runner is made once per document (makeDocument resets it) and then reused for
    // later checks.
    if (!m_fileCheck) {
        m_fileCheck = std::make_unique<FileCheckRunner>(*m_document, m_settings, *m_prompter);
        // The question in its own window, unless the dialogs were replaced (tests).
        if (m_prompter == m_ownPrompter.get())
            m_fileCheck->setAsker([this](const QString &title, bool series, const QString &path) {
                return MissingFileWindow::ask(this, title, series, path);
            });
        // Rows are not changed under a secondary window or a running job.
        m_fileCheck->setReadyCheck([this] {
            // A check runs only when input is not locked, no job is running and no modal window is
            // open.
            return !m_inputLocked && !m_jobRunning && !QApplication::activeModalWidget();
        });
        connect(m_fileCheck.get(), &FileCheckRunner::finished, this, [this] {
            updateCommands();
            refresh();
            // std::exchange reads and clears the flag together, so one queued search runs once
            // after one check.
            if (std::exchange(m_searchAfterCheck, false))
                searchMonitoredFolders(true);
        });
    }
    // The flag is cleared before each start, so only a search asked for during this check follows
    // it.
    m_searchAfterCheck = false;
    m_fileCheck->start();
}

void MainWindow::searchMonitoredFolders(bool automatic)
{
    // After an opening the file check comes first: the files it keeps or removes are settled
    // before new ones are offered.
    if (automatic && m_fileCheck && m_fileCheck->isRunning()) {
        m_searchAfterCheck = true;
        return;
    }
    // m_fileTracking is null after the destructor has run, and the request is then dropped.
    if (m_fileTracking)
        m_fileTracking->searchMonitoredFolders(automatic);
}
