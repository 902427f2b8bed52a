/*
 * Builds the settings window as three columns of groups whose widgets write straight into the
 * shared Settings as they change, so every edit is already stored before the window closes.
 * Changes the main window must show at once are signalled right away, such as a column shown with
 * its width change, headers, hover colour and auto-save. The HD sizes and the files order are
 * compared with their values at open only in done, which first takes over a changed login. Most
 * check boxes and radio buttons carry object names, and checkBox and radio find them by those
 * names. addTemplateEditor can add one more section above the buttons once the window is built.
 */
#include "settingswindow.h"

#include "app/desktopshortcut.h"
#include "app/mainlayout.h"
#include "datasets/datasetindex.h"
#include "datasets/widgets/datasetsgroup.h"
#include "browse/widgets/templateeditor.h"
#include "imdb/imdbaccount.h"
#include "model/movietable.h"
#include "model/passwordstore.h"
#include "model/prompter.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each group gets a vertical layout, which add relies on when it casts the layout.
QGroupBox *group(const QString &title, QWidget *parent)
{
    auto *g = new QGroupBox(title, parent);
    new QVBoxLayout(g);
    return g;
}

// The cast holds only for group boxes made by group.
void add(QGroupBox *g, QWidget *w) { static_cast<QVBoxLayout *>(g->layout())->addWidget(w); }
void add(QGroupBox *g, QLayout *l) { static_cast<QVBoxLayout *>(g->layout())->addLayout(l); }

void paintButton(QPushButton *b, const QColor &c)
{
    b->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

// Enter in the HD spins closes the window; typing stops at five digits unless some are selected.
class HdSpin : public QSpinBox
{
public:
    using QSpinBox::QSpinBox;

protected:
    // A digit key is dropped when the text already has five characters and none is selected, for
    // example after "25000". Every other key, Enter included, goes on to QSpinBox.
    void keyPressEvent(QKeyEvent *e) override
    {
        const QString t = e->text();
        if (t.size() == 1 && t.at(0).isDigit() && !lineEdit()->hasSelectedText()
            && lineEdit()->text().size() >= 5)
            return;
        QSpinBox::keyPressEvent(e);
    }
};

} // namespace

// The field is captured by reference and written on each toggle, so it must outlive the check box;
// here it is always a member of m_settings.
QCheckBox *SettingsWindow::addCheck(const char *name, const QString &caption, bool &field,
                                    QWidget *parent)
{
    auto *c = new QCheckBox(caption, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(field);
    connect(c, &QCheckBox::toggled, this, [&field](bool on) { field = on; });
    return c;
}

QCheckBox *SettingsWindow::checkBox(const char *name) const
{
    // Returns null for a name that no check box carries, such as the custom-column checks, which
    // have no object name.
    return findChild<QCheckBox *>(QLatin1String(name));
}

QRadioButton *SettingsWindow::radio(const char *name) const
{
    return findChild<QRadioButton *>(QLatin1String(name));
}

// The values at open are snapshots that done compares the current settings with.
SettingsWindow::SettingsWindow(Settings &settings, PasswordStore &passwords, Prompter &prompter,
                               QWidget *parent)
    : QDialog(parent), m_settings(settings), m_passwords(passwords), m_prompter(prompter),
      m_hdMovieAtOpen(settings.hdMovieMin), m_hdSeriesAtOpen(settings.hdSeriesMin),
      m_sortingFilesAtOpen(settings.sortingFiles)
{
    setWindowTitle(QStringLiteral("Settings"));
    Settings &s = m_settings;

    // The radio buttons of one choice, named name + their value ("listSelectionRadio1").
    auto radioPair = [this](QGroupBox *g, const QString &name, const QStringList &captions,
                            int value, const std::function<void(int)> &set) {
        // Button ids are the indexes of the captions; a value that matches no id leaves every
        // button unchecked.
        auto *buttons = new QButtonGroup(g);
        for (int i = 0; i < captions.size(); ++i) {
            auto *r = new QRadioButton(captions[i], g);
            r->setObjectName(name + QString::number(i));
            buttons->addButton(r, i);
            add(g, r);
        }
        if (QAbstractButton *b = buttons->button(value))
            b->setChecked(true);
        // idToggled fires for the button turned off as well, so set runs only for the one turned
        // on.
        connect(buttons, &QButtonGroup::idToggled, this, [set](int id, bool on) {
            if (on)
                set(id);
        });
        return buttons;
    };

    // After starting
    QGroupBox *after = group(QStringLiteral("After starting"), this);
    // listSelection false selects button 0 ("Open the last list"), true selects button 1.
    radioPair(after, QStringLiteral("listSelectionRadio"),
              {QStringLiteral("Open the last list"), QStringLiteral("Offer open lists")},
              s.listSelection ? 1 : 0, [&s](int id) { s.listSelection = id == 1; });

    // Files
    QGroupBox *files = group(QStringLiteral("Files"), this);
    radioPair(files, QStringLiteral("sortingFilesRadio"),
              {QStringLiteral("Sort from the smallest"), QStringLiteral("Sort from the largest")},
              int(s.sortingFiles), [&s](int id) { s.sortingFiles = FilesOrder(id); });
    add(files, addCheck("prioritizePlayedCheck", QStringLiteral("Prioritize played"), s.prioritizePlayed, files));

    // Show files
    QGroupBox *showFiles = group(QStringLiteral("Show files"), this);
    // Both checks also emit filesDisplayChanged, so the file list is redrawn when either of them
    // changes.
    for (auto [name, caption, field] :
         {std::tuple<const char *, QString, bool *>{"showPathCheck", QStringLiteral("With location"), &s.showPath},
          {"showSizeCheck", QStringLiteral("With size"), &s.showSize}}) {
        QCheckBox *c = addCheck(name, caption, *field, showFiles);
        connect(c, &QCheckBox::toggled, this, &SettingsWindow::filesDisplayChanged);
        add(showFiles, c);
    }

    // Remember
    QGroupBox *remember = group(QStringLiteral("Remember"), this);
    add(remember, addCheck("rememberPositionCheck", QStringLiteral("Window position"), s.rememberPosition, remember));
    add(remember, addCheck("rememberSizeCheck", QStringLiteral("Window size"), s.rememberSize, remember));
    add(remember, addCheck("rememberFiltersCheck", QStringLiteral("Filters (until the termination)"), s.rememberFilters, remember));
    add(remember, addCheck("rememberSortCheck", QStringLiteral("Sort"), s.rememberSort, remember));

    // Take as HD
    QGroupBox *hd = group(QStringLiteral("Take as HD"), this);
    // The spin writes the settings field on every value change, not only when editing ends.
    auto hdRow = [&](const QString &caption, int min, int max, int &field) {
        auto *row = new QHBoxLayout;
        row->addWidget(new QLabel(caption, hd));
        auto *spin = new HdSpin(hd);
        spin->setRange(min, max);
        spin->setValue(field);
        connect(spin, &QSpinBox::valueChanged, this, [&field](int v) { field = v; });
        connect(spin, &QSpinBox::editingFinished, this, [] {});
        row->addWidget(spin);
        row->addWidget(new QLabel(QStringLiteral("MB"), hd));
        add(hd, row);
        return spin;
    };
    // Movies accept 1000 to 50000 MB and series 500 to 25000 MB; both limits fit the five-digit
    // limit of HdSpin.
    m_hdMovie = hdRow(QStringLiteral("Movies large at least"), 1000, 50000, s.hdMovieMin);
    m_hdSeries = hdRow(QStringLiteral("Series large at least"), 500, 25000, s.hdSeriesMin);
    // The smallest size in MB at which a movie's or a series' file counts as HD.
    m_hdMovie->setAccessibleName(QStringLiteral("HD size for movies"));
    m_hdSeries->setAccessibleName(QStringLiteral("HD size for series"));

    // My rating
    QGroupBox *rating = group(QStringLiteral("My rating"), this);
    add(rating, addCheck("downloadMyRatingCheck", QStringLiteral("Download"), s.downloadMyRating, rating));
    auto *loginRow = new QGridLayout;
    // The login is shown only when it is remembered. The password is read from the store only for
    // a remembered, non-empty login. These values at open are what loginChanged compares the
    // fields with.
    m_loginAtOpen = s.rememberLogin ? s.login : QString();
    m_login = new QLineEdit(m_loginAtOpen, rating);
    m_passwordAtOpen = s.rememberLogin && !s.login.isEmpty() ? m_passwords.load(s.login) : QString();
    m_password = new QLineEdit(m_passwordAtOpen, rating);
    m_password->setEchoMode(QLineEdit::Password);
    m_login->setAccessibleName(QStringLiteral("Login"));
    m_password->setAccessibleName(QStringLiteral("Password"));
    // The password can be typed only while there is a login, and it follows the login as the user
    // types.
    m_password->setEnabled(!m_login->text().isEmpty());
    connect(m_login, &QLineEdit::textChanged, this,
            [this](const QString &t) { m_password->setEnabled(!t.isEmpty()); });
    loginRow->addWidget(new QLabel(QStringLiteral("Login: "), rating), 0, 0);
    loginRow->addWidget(m_login, 0, 1);
    loginRow->addWidget(new QLabel(QStringLiteral("Password:"), rating), 1, 0);
    loginRow->addWidget(m_password, 1, 1);
    add(rating, loginRow);
    QCheckBox *display = addCheck("myRatingCheck", QStringLiteral("Display"), s.myRating, rating);
    connect(display, &QCheckBox::toggled, this, [this](bool on) { columnToggled(ColMyRating, on); });
    add(rating, display);

    // Automatically
    QGroupBox *autoGroup = group(QStringLiteral("Automatically"), this);
    add(autoGroup, addCheck("autoSaveOnCloseCheck", QStringLiteral("Save list when closing"), s.autoSaveOnClose, autoGroup));
    auto *saveRow = new QHBoxLayout;
    QCheckBox *saveAfter = addCheck("autoSaveContinuouslyCheck", QStringLiteral("Save list after"), s.autoSaveContinuously, autoGroup);
    connect(saveAfter, &QCheckBox::toggled, this, &SettingsWindow::autoSaveChanged);
    m_autoSaveAfter = new QSpinBox(autoGroup);
    m_autoSaveAfter->setAccessibleName(QStringLiteral("Save list after (minutes)"));
    m_autoSaveAfter->setRange(1, 60);
    // A stored value outside 1..60 is shown clamped, for example 0 as 1.
    m_autoSaveAfter->setValue(qBound(1, s.autoSaveAfter, 60));
    connect(m_autoSaveAfter, &QSpinBox::valueChanged, this, [this](int v) {
        m_settings.autoSaveAfter = v;
        // The minutes use the same signal as the "Save list after" check, so one receiver handles
        // both.
        emit autoSaveChanged();
    });
    saveRow->addWidget(saveAfter);
    saveRow->addWidget(m_autoSaveAfter);
    saveRow->addWidget(new QLabel(QStringLiteral("min"), autoGroup));
    add(autoGroup, saveRow);
    add(autoGroup, addCheck("autoMarkSeenCheck", QStringLiteral("Mark seen movies"), s.autoMarkSeen, autoGroup));

    // Hover row
    QGroupBox *hover = group(QStringLiteral("Hover row"), this);
    auto *hoverRow = new QHBoxLayout;
    QCheckBox *highlight = addCheck("highlightOnHoverCheck", QStringLiteral("Highlight"), s.highlightOnHover, hover);
    connect(highlight, &QCheckBox::toggled, this, &SettingsWindow::hoverChanged);
    m_color = new QPushButton(QStringLiteral("With color"), hover);
    paintButton(m_color, s.hoverColor());
    connect(m_color, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_settings.hoverColor(), this);
        // The colour dialog returns an invalid colour when cancelled, which leaves the hover
        // colour as it was.
        if (c.isValid())
            chooseHoverColor(c);
    });
    hoverRow->addWidget(highlight);
    hoverRow->addWidget(m_color);
    add(hover, hoverRow);
    m_goToHover = new QComboBox(hover);
    m_goToHover->setAccessibleName(QStringLiteral("Go to the hover row"));
    m_goToHover->view()->setAccessibleName(QStringLiteral("Go to the hover row"));
    m_goToHover->addItems({QStringLiteral("Not go to it"), QStringLiteral("Go to it after 250ms"),
                           QStringLiteral("Go to it after 500ms"), QStringLiteral("Go to it after 1000ms")});
    // The index is cast to HoverJump and back, so the items' order must match its values: index 2
    // is the 500 ms jump.
    m_goToHover->setCurrentIndex(int(s.goToHoverRow));
    connect(m_goToHover, &QComboBox::currentIndexChanged, this, [this](int i) {
        m_settings.goToHoverRow = HoverJump(i);
        emit goToHoverRowChanged();
    });
    add(hover, m_goToHover);

    // Show
    QGroupBox *show = group(QStringLiteral("Show"), this);
    QCheckBox *original = addCheck("originalTitleCheck", QStringLiteral("Original title"), s.originalTitle, show);
    connect(original, &QCheckBox::toggled, this, [this](bool on) { columnToggled(ColOriginalTitle, on); });
    add(show, original);
    auto *seenRow = new QHBoxLayout;
    QCheckBox *seen = addCheck("seenCheck", QStringLiteral("Column Seen"), s.seen, show);
    m_withDate = addCheck("seenWithDateCheck", QStringLiteral("with date"), s.seenWithDate, show);
    m_withDate->setAccessibleName(QStringLiteral("Column Seen with date"));
    connect(seen, &QCheckBox::toggled, this, [this](bool on) { columnToggled(ColSeen, on); });
    // The headers change on every toggle. The ±70 width change is sent only while the Seen column
    // is shown, because only then does its width change.
    connect(m_withDate, &QCheckBox::toggled, this, [this](bool on) {
        emit headersChanged();
        if (m_settings.seen)
            emit seenWithDateChanged(on ? 70 : -70);
    });
    seenRow->addWidget(seen);
    seenRow->addWidget(m_withDate);
    add(show, seenRow);
    QCheckBox *added = addCheck("columnAddedCheck", QStringLiteral("Column Added"), s.columnAdded, show);
    connect(added, &QCheckBox::toggled, this, [this](bool on) { columnToggled(ColAdded, on); });
    add(show, added);
    // The three custom columns are not made by addCheck: each check writes custom[i] itself and
    // tells columnToggled its column ColCustom1 + i.
    for (int i = 0; i < 3; ++i) {
        auto *row = new QHBoxLayout;
        auto *c = new QCheckBox(QStringLiteral("Column"), show);
        c->setAccessibleName(QStringLiteral("Show custom column %1").arg(i + 1));
        c->setChecked(s.custom[i]);
        connect(c, &QCheckBox::toggled, this, [this, i](bool on) {
            m_settings.custom[i] = on;
            columnToggled(ColCustom1 + i, on);
        });
        m_customName[i] = new QLineEdit(s.customName[i], show);
        m_customName[i]->setAccessibleName(QStringLiteral("Custom column %1 name").arg(i + 1));
        // Typed, pasted or set by assistive technology: the header follows the text.
        connect(m_customName[i], &QLineEdit::textChanged, this, [this, i](const QString &t) {
            m_settings.customName[i] = t;
            emit headersChanged();
        });
        row->addWidget(c);
        row->addWidget(m_customName[i]);
        add(show, row);
    }

    // Other
    QGroupBox *other = group(QStringLiteral("Other"), this);
    add(other, addCheck("createBackupsCheck", QStringLiteral("Create backups"), s.createBackups, other));
    add(other, addCheck("challengeToRankCheck", QStringLiteral("Challenge to rank after seen"), s.challengeToRank, other));

    // Files check
    QGroupBox *check = group(QStringLiteral("Files check - if does'nt exists"), this);
    auto *checkButtons = new QButtonGroup(check);
    const QStringList checkCaptions{QStringLiteral("Do not remove"), QStringLiteral("Ask"),
                                    QStringLiteral("Automatically remove")};
    for (int i = 0; i < checkCaptions.size(); ++i) {
        auto *r = new QRadioButton(checkCaptions[i], check);
        r->setObjectName(QStringLiteral("missingFilesRadio%1").arg(i));
        checkButtons->addButton(r, i);
        add(check, r);
    }
    auto *removeMovie = new QCheckBox(QStringLiteral("Remove movie after last"), check);
    removeMovie->setObjectName(QStringLiteral("removeMovieAfterLastCheck"));
    removeMovie->setContentsMargins(16, 0, 0, 0);
    add(check, removeMovie);
    // qMin folds any stored value above Remove onto the "Automatically remove" button. For
    // RemoveWithMovie, that button is selected and the "Remove movie after last" check is ticked.
    checkButtons->button(qMin(int(MissingFiles::Remove), int(s.ifDoesntExist)))->setChecked(true);
    removeMovie->setChecked(s.ifDoesntExist == MissingFiles::RemoveWithMovie);
    auto updateCheckMode = [this, checkButtons, removeMovie] {
        // The three buttons give ids 0..2, and Remove with the sub-check ticked becomes
        // RemoveWithMovie.
        const int id = checkButtons->checkedId();
        m_settings.ifDoesntExist = id == int(MissingFiles::Remove) && removeMovie->isChecked()
                                       ? MissingFiles::RemoveWithMovie
                                       : MissingFiles(id);
    };
    connect(checkButtons, &QButtonGroup::idToggled, this, [removeMovie, updateCheckMode](int id, bool on) {
        // Choosing "Do not remove" or "Ask" clears the sub-check, which applies only to automatic
        // removal.
        if (on && id != 2)
            removeMovie->setChecked(false);
        updateCheckMode();
    });
    connect(removeMovie, &QCheckBox::toggled, this, [checkButtons, updateCheckMode](bool on) {
        // Ticking the sub-check selects "Automatically remove" (id 2), so the two widgets never
        // disagree.
        if (on)
            checkButtons->button(2)->setChecked(true);
        updateCheckMode();
    });
    add(check, addCheck("ifDoesntExistDriveConditionCheck", QStringLiteral("If the drive is connected"), s.ifDoesntExistDriveCondition, check));

    // Buttons
    auto *shortcut = new QPushButton(QStringLiteral("Create shortcut"), this);
    // Enter goes to OK, the default button, and never creates a shortcut.
    shortcut->setAutoDefault(false);
    connect(shortcut, &QPushButton::clicked, this, &SettingsWindow::createShortcut);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the HD spins closes the window.
    for (QSpinBox *spin : {m_hdMovie, m_hdSeries})
        connect(spin->findChild<QLineEdit *>(), &QLineEdit::returnPressed, this, &QDialog::accept);

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    auto *middle = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    for (QGroupBox *w : {after, files, showFiles, remember, hd})
        left->addWidget(w);
    for (QGroupBox *w : {rating, autoGroup, hover})
        middle->addWidget(w);
    for (QGroupBox *w : {show, other, check})
        right->addWidget(w);
    left->addStretch();
    middle->addStretch();
    right->addStretch();
    // Where movie data comes from: the site or the datasets index.
    middle->insertWidget(middle->count() - 1, new datasets::DatasetsGroup(m_settings.datasets, m_prompter,
                                                 datasets::DatasetIndex::defaultPath(), this));
    columns->addLayout(left);
    columns->addLayout(middle);
    columns->addLayout(right);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(shortcut);
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

void SettingsWindow::chooseHoverColor(const QColor &color)
{
    // The colour is stored as text, and the button is repainted with it at once.
    m_settings.hoverRowColor = SettingsFile::colorToText(color);
    paintButton(m_color, color);
    emit hoverChanged();
}

void SettingsWindow::createShortcut()
{
    const QString text =
        QStringLiteral("Do you want to create a shortcut on the desktop?\n"
                       "If you have limited rights on the computer (e.g. at school or at work),\n"
                       "so it is recommended to create a shortcut only for your account.");
    // Asks again after each failure until the shortcut is made or the user declines. Any choice
    // other than "Only for your account" ends it.
    for (;;) {
        const int choice = m_prompter.showMessage(QStringLiteral("Create a shortcut on the desktop"),
                                                  text, 0,
                                                  {QStringLiteral("&No"), QStringLiteral("Only for &your account")},
                                                  Prompter::Icon::Question);
        if (choice != 1)
            return;
        const QString exe = QCoreApplication::applicationFilePath();
        if (DesktopShortcut::create(DesktopShortcut::userDesktopFolder(), exe,
                                    QCoreApplication::applicationDirPath(), QStringLiteral("reelkeeper")))
            return;
        if (!m_prompter.askYesNo(QStringLiteral("Create a shortcut on the desktop"),
                                 QStringLiteral("Failed to create a shortcut. Do you want to try it again?"),
                                 Prompter::Icon::Error))
            return;
    }
}

TemplateEditor *SettingsWindow::addTemplateEditor(ClipboardTemplates &templates)
{
    m_templateEditor = new TemplateEditor(templates, m_prompter, this);
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    // The last item of the layout is the button row, so the editor goes just above it; this works
    // only after the constructor has built the layout.
    layout->insertWidget(layout->count() - 1, m_templateEditor);  // above the buttons
    return m_templateEditor;
}

bool SettingsWindow::loginChanged() const
{
    // Either field differing from its value at open counts as a change, even if the user types the
    // old text back in only one of them.
    return m_login->text() != m_loginAtOpen || m_password->text() != m_passwordAtOpen;
}

void SettingsWindow::columnToggled(int column, bool shown)
{
    // The width change is positive when the column is shown and negative when hidden: a width of
    // 90 gives +90 or −90.
    const int width = MainLayout::widthChangeFor(column, m_settings);
    emit columnShown(column, shown, shown ? width : -width);
}

void SettingsWindow::takeOverLogin()
{
    // Fields left as they opened change nothing: the account of this run (a login saved in the
    // "Login" window, or given there for this run only) stays as it is.
    if (!loginChanged())
        return;
    // An empty login also empties the password field.
    if (m_login->text().isEmpty())
        m_password->clear();
    // The password at open is passed too, together with the settings and the password store.
    imdb::takeOverLogin(m_login->text(), m_password->text(), m_passwordAtOpen, m_settings,
                        m_passwords);
}

void SettingsWindow::done(int result)
{
    // done runs for OK and for every other close, so the login is taken over whichever way the
    // window closes.
    takeOverLogin();
    if (m_settings.hdMovieMin != m_hdMovieAtOpen || m_settings.hdSeriesMin != m_hdSeriesAtOpen)
        emit hdThresholdsChanged();
    if (m_settings.sortingFiles != m_sortingFilesAtOpen)
        emit filesOrderChanged();
    // The snapshots are renewed so that the next opening of this same window reports only changes
    // made after now.
    m_hdMovieAtOpen = m_settings.hdMovieMin;
    m_hdSeriesAtOpen = m_settings.hdSeriesMin;
    m_sortingFilesAtOpen = m_settings.sortingFiles;
    QDialog::done(result);
}
