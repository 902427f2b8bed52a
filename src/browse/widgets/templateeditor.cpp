/*
 * Edits the clipboard movie template and its separator, and opens and saves named templates. The
 * two QTextEdits work directly on documents owned by ClipboardTemplates. m_active, the editor that
 * last took focus, receives every format change from the buttons and lists. showFormat copies that
 * editor's caret format back into the controls with their signals blocked. The event filter keeps
 * the editor's own shortcuts away from the enclosing window. TemplateOpenWindow and
 * TemplateNameWindow are short-lived modal dialogs over the same ClipboardTemplates and Prompter,
 * created by "Open" and "Save".
 */
#include "templateeditor.h"

#include "browse/clipboardtemplates.h"
#include "browse/moviecopy.h"
#include "model/prompter.h"

#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QFontComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Point sizes offered in the size list; "11" is also the fallback showFormat uses when a format
// sets no size.
const QStringList Sizes{QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                        QStringLiteral("11"), QStringLiteral("12"), QStringLiteral("14"),
                        QStringLiteral("16"), QStringLiteral("18"), QStringLiteral("20"),
                        QStringLiteral("22"), QStringLiteral("24"), QStringLiteral("26"),
                        QStringLiteral("28"), QStringLiteral("36"), QStringLiteral("48"),
                        QStringLiteral("72")};

// Builds a checkable button styled by its text: "B" bold, "I" italic, any other text underlined.
// NoFocus keeps keyboard focus and the selection in the editor while it is clicked.
QToolButton *toggle(const QString &text, const QString &name, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolTip(tip);
    b->setAccessibleName(tip);
    b->setCheckable(true);
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    if (text == QLatin1String("B"))
        f.setBold(true);
    else if (text == QLatin1String("I"))
        f.setItalic(true);
    else
        f.setUnderline(true);
    b->setFont(f);
    return b;
}

} // namespace

TemplateEditor::TemplateEditor(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent)
    : QGroupBox(QStringLiteral("Template for movies copied to the clipboard"), parent),
      m_templates(templates), m_prompter(prompter)
{
    setObjectName(QStringLiteral("templateEditor"));
    auto *open = new QPushButton(QStringLiteral("Open"), this);
    open->setObjectName(QStringLiteral("openTemplateButton"));
    auto *save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("saveTemplateButton"));
    // Without auto-default these buttons never become the dialog's default button when focused, so
    // Enter is not taken from them.
    for (QPushButton *b : {open, save})
        b->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, &TemplateEditor::showOpenWindow);
    connect(save, &QPushButton::clicked, this, &TemplateEditor::showNameWindow);

    m_colour = new QToolButton(this);
    m_colour->setObjectName(QStringLiteral("templateColourButton"));
    m_colour->setText(QStringLiteral("Font color     "));
    m_colour->setFocusPolicy(Qt::NoFocus);
    // The colour dialog starts at the current foreground; cancelling returns an invalid colour and
    // changes nothing.
    connect(m_colour, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_active->currentCharFormat().foreground().color(),
                                                     this, QStringLiteral("Font color"));
        if (chosen.isValid())
            applyColour(chosen);
    });
    m_bold = toggle(QStringLiteral("B"), QStringLiteral("boldButton"), QStringLiteral("Bold"), this);
    m_italic = toggle(QStringLiteral("I"), QStringLiteral("italicButton"), QStringLiteral("Italic"), this);
    m_underline = toggle(QStringLiteral("U"), QStringLiteral("underlineButton"), QStringLiteral("Underline"), this);
    // clicked(bool) carries the new checked state, so the format follows the button.
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontWeight(on ? QFont::Bold : QFont::Normal);
        mergeFormat(f);
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontItalic(on);
        mergeFormat(f);
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat f;
        f.setFontUnderline(on);
        mergeFormat(f);
    });

    // QFontComboBox draws every family in its own font.
    m_font = new QFontComboBox(this);
    m_font->setObjectName(QStringLiteral("templateFontList"));
    m_font->setAccessibleName(QStringLiteral("Font"));
    // Click focus only, so tabbing does not leave the editors for the lists.
    m_font->setFocusPolicy(Qt::ClickFocus);
    // textActivated comes only from user choice, not from showFormat setting the font.
    connect(m_font, &QFontComboBox::textActivated, this, [this](const QString &family) {
        QTextCharFormat f;
        f.setFontFamilies({family});
        mergeFormat(f);
    });
    m_size = new QComboBox(this);
    m_size->setObjectName(QStringLiteral("templateSizeList"));
    m_size->setAccessibleName(QStringLiteral("Font size"));
    m_size->setFocusPolicy(Qt::ClickFocus);
    m_size->addItems(Sizes);
    m_size->setCurrentText(QStringLiteral("11"));
    connect(m_size, &QComboBox::textActivated, this, [this](const QString &size) {
        QTextCharFormat f;
        // The list text is converted to points, e.g. "14" becomes 14.0.
        f.setFontPointSize(size.toDouble());
        mergeFormat(f);
    });

    m_movie = new QTextEdit(this);
    m_movie->setObjectName(QStringLiteral("movieTemplateEditor"));
    m_movie->setAccessibleName(QStringLiteral("Movie template"));
    // The editors use the templates' own documents, so every edit changes the working template at
    // once.
    m_movie->setDocument(&templates.movie());
    m_separator = new QTextEdit(this);
    m_separator->setObjectName(QStringLiteral("separatorEditor"));
    m_separator->setAccessibleName(QStringLiteral("Separator"));
    m_separator->setDocument(&templates.separator());
    for (QTextEdit *e : {m_movie, m_separator}) {
        e->setAcceptRichText(true);
        e->setTabChangesFocus(false);
        e->setLineWrapMode(QTextEdit::NoWrap);
        e->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        e->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // The filter tracks which editor is active and handles its shortcut keys.
        e->installEventFilter(this);
        // Only the active editor updates the controls, so signals from the other editor cannot
        // overwrite them.
        connect(e, &QTextEdit::cursorPositionChanged, this, [this, e] {
            if (e == m_active)
                showFormat();
        });
        connect(e, &QTextEdit::currentCharFormatChanged, this, [this, e] {
            if (e == m_active)
                showFormat();
        });
    }
    // The movie editor is the target until one of the editors takes focus.
    m_active = m_movie;
    auto *separatorLabel = new QLabel(QStringLiteral("Separator:"), this);
    separatorLabel->setBuddy(m_separator);

    m_placeholders = new QPlainTextEdit(this);
    m_placeholders->setObjectName(QStringLiteral("placeholderList"));
    m_placeholders->setAccessibleName(QStringLiteral("Placeholders"));
    m_placeholders->setReadOnly(true);
    m_placeholders->setPlainText(MovieCopy::placeholders().join(u'\n'));
    m_placeholders->setMaximumWidth(130);

    auto *tools = new QHBoxLayout;
    tools->addWidget(open);
    tools->addWidget(save);
    tools->addWidget(m_colour);
    tools->addWidget(m_bold);
    tools->addWidget(m_italic);
    tools->addWidget(m_underline);
    tools->addWidget(m_font, 1);
    tools->addWidget(m_size);
    auto *editors = new QVBoxLayout;
    editors->addWidget(m_movie, 3);
    editors->addWidget(separatorLabel);
    editors->addWidget(m_separator, 1);
    auto *body = new QHBoxLayout;
    body->addLayout(editors, 1);
    body->addWidget(m_placeholders);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(tools);
    layout->addLayout(body);
    showFormat();
}

void TemplateEditor::mergeFormat(const QTextCharFormat &format)
{
    // Merges into the selection, or into the caret format when nothing is selected. Focus then
    // returns to the editor and the controls are refreshed.
    m_active->mergeCurrentCharFormat(format);
    m_active->setFocus();
    showFormat();
}

void TemplateEditor::applyColour(const QColor &colour)
{
    QTextCharFormat f;
    f.setForeground(colour);
    mergeFormat(f);
}

void TemplateEditor::showFormat()
{
    const QTextCharFormat f = m_active->currentCharFormat();
    const QFont font = f.font();
    // Blockers stop the lists from emitting signals while showFormat sets them.
    const QSignalBlocker fontBlock(m_font);
    const QSignalBlocker sizeBlock(m_size);
    const QStringList families = f.fontFamilies().toStringList();
    // A format without families shows the document's default family.
    m_font->setCurrentFont(QFont(families.isEmpty() ? m_active->document()->defaultFont().family()
                                                    : families.first()));
    // A size of 0 means none is set, so 11 is shown. Sizes are rounded, e.g. 10.5 shows "11"; a
    // size the list lacks, such as 13, leaves the list unchanged.
    const double points = f.fontPointSize() > 0 ? f.fontPointSize() : 11;
    m_size->setCurrentText(QString::number(qRound(points)));
    // Any weight above Normal, e.g. DemiBold, counts as bold.
    m_bold->setChecked(f.fontWeight() > QFont::Normal);
    m_italic->setChecked(f.fontItalic());
    m_underline->setChecked(f.fontUnderline());
    // NoBrush means no colour is set, so the palette's text colour is shown on the colour button.
    const QColor colour = f.foreground().style() == Qt::NoBrush ? palette().text().color()
                                                                : f.foreground().color();
    QPalette p = m_colour->palette();
    p.setColor(QPalette::ButtonText, colour);
    m_colour->setPalette(p);
}

bool TemplateEditor::eventFilter(QObject *watched, QEvent *event)
{
    auto *editor = qobject_cast<QTextEdit *>(watched);
    // Only the two template editors are handled; everything else goes to the base filter.
    if (!editor || (editor != m_movie && editor != m_separator))
        return QGroupBox::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        m_active = editor;
        showFormat();
    } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Exactly Ctrl: Ctrl+Shift+B, for example, is not taken.
        const bool ctrl = key->modifiers() == Qt::ControlModifier;
        const int k = key->key();
        // Escape is taken with any modifiers; the letters only with Ctrl.
        const bool ours = (ctrl && (k == Qt::Key_B || k == Qt::Key_I || k == Qt::Key_U
                                    || k == Qt::Key_O || k == Qt::Key_S))
                          || k == Qt::Key_Escape;
        if (ours && event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the editor's keys, not the window's shortcuts
            return true;
        }
        // On KeyPress the key is acted on and consumed, so the QTextEdit itself never sees it.
        if (ours) {
            if (k == Qt::Key_B)
                m_bold->click();
            else if (k == Qt::Key_I)
                m_italic->click();  // no tab inserted
            else if (k == Qt::Key_U)
                m_underline->click();
            else if (k == Qt::Key_O)
                showOpenWindow();
            else if (k == Qt::Key_S)
                showNameWindow();
            // Escape stays in the editor instead of closing the settings window.
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

// After the dialog, the controls are refreshed, because opening a template can change the document
// under the caret.
void TemplateEditor::showOpenWindow()
{
    TemplateOpenWindow window(m_templates, m_prompter, this);
    window.exec();
    m_active->setFocus();
    showFormat();
}

void TemplateEditor::showNameWindow()
{
    TemplateNameWindow window(m_templates, m_prompter, this);
    window.exec();
    m_active->setFocus();
}

// ---------------------------------------------------------------------------------------------

TemplateOpenWindow::TemplateOpenWindow(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_templates(templates), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Open a template for movies copied to the clipboard"));
    setObjectName(QStringLiteral("templateOpenWindow"));
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("templateNames"));
    m_names->setAccessibleName(QStringLiteral("Templates"));
    m_names->setFixedSize(240, 224);
    m_preview = new QTextEdit(this);
    m_preview->setObjectName(QStringLiteral("templatePreview"));
    m_preview->setAccessibleName(QStringLiteral("Preview"));
    m_preview->setReadOnly(true);
    m_preview->setFixedSize(270, 246);
    m_delete = new QPushButton(QStringLiteral("Delete"), this);
    m_delete->setObjectName(QStringLiteral("deleteTemplateButton"));
    m_delete->setAutoDefault(false);
    m_open = new QPushButton(QStringLiteral("Open"), this);
    m_open->setObjectName(QStringLiteral("openButton"));
    // Open is the default button; Delete never takes Enter.
    m_open->setDefault(true);
    // Each change of row reloads the preview.
    connect(m_names, &QListWidget::currentRowChanged, this, &TemplateOpenWindow::showPreview);
    connect(m_names, &QListWidget::itemDoubleClicked, this, &TemplateOpenWindow::openSelected);
    connect(m_delete, &QPushButton::clicked, this, &TemplateOpenWindow::deleteSelected);
    connect(m_open, &QPushButton::clicked, this, &TemplateOpenWindow::openSelected);

    auto *top = new QHBoxLayout;
    top->addWidget(m_names);
    top->addWidget(m_preview);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_delete);
    buttons->addWidget(m_open);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    fill();
}

// With no templates, the list, Delete and preview are disabled and Open reads "Close";
// openSelected then only closes the window.
void TemplateOpenWindow::fill()
{
    m_names->clear();
    m_names->addItems(m_templates.names());
    const bool any = m_names->count() > 0;
    m_names->setEnabled(any);
    m_delete->setEnabled(any);
    m_preview->setEnabled(any);
    m_open->setText(any ? QStringLiteral("Open") : QStringLiteral("Close"));
    if (any) {
        // Selecting row 0 emits currentRowChanged, which fills the preview.
        m_names->setCurrentRow(0);
        m_names->setFocus();
    } else {
        m_preview->clear();
    }
}

void TemplateOpenWindow::showPreview()
{
    QListWidgetItem *item = m_names->currentItem();
    m_preview->clear();
    if (item)
        m_templates.loadMovieInto(item->text(), *m_preview->document());
}

void TemplateOpenWindow::openSelected()
{
    QListWidgetItem *item = m_names->currentItem();
    // m_opened is set only when loading succeeds; the window closes either way.
    if (m_names->count() > 0 && item && m_templates.load(item->text()))
        m_opened = item->text();
    accept();
}

void TemplateOpenWindow::deleteSelected()
{
    QListWidgetItem *item = m_names->currentItem();
    // The disabled check also covers the Delete key, which bypasses the button.
    if (!item || !m_delete->isEnabled())
        return;
    if (!m_prompter.askYesNo(QStringLiteral("Deleting template"),
                             QStringLiteral("Do you really want to delete the template?"),
                             Prompter::Icon::Question)) {
        m_names->setFocus();
        return;
    }
    // The stored template is removed first, then its item; takeItem passes ownership, so the item
    // is deleted here.
    m_templates.remove(item->text());
    delete m_names->takeItem(m_names->row(item));
    // After the last template is removed, the window is left in the same state fill() gives an
    // empty store.
    if (m_names->count() == 0) {
        m_names->setEnabled(false);
        m_delete->setEnabled(false);
        m_preview->clear();
        m_preview->setEnabled(false);
        m_open->setText(QStringLiteral("Close"));
        return;
    }
    m_names->setCurrentRow(0);
    // Called directly because setCurrentRow may not emit a change when the row number stays the
    // same.
    showPreview();
    m_names->setFocus();
}

void TemplateOpenWindow::keyPressEvent(QKeyEvent *event)
{
    // Delete acts only while the list has focus; other widgets get the key as usual.
    if (event->key() == Qt::Key_Delete && m_names->hasFocus()) {
        deleteSelected();
        return;
    }
    QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------------------------

TemplateNameWindow::TemplateNameWindow(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent)
    : QDialog(parent), m_templates(templates), m_prompter(prompter)
{
    setWindowTitle(QStringLiteral("Template name"));
    setObjectName(QStringLiteral("templateNameWindow"));
    // Starts with the active template's name.
    m_name = new QLineEdit(templates.activeName(), this);
    m_name->setObjectName(QStringLiteral("templateNameField"));
    m_name->setAccessibleName(QStringLiteral("Template name"));
    m_name->setToolTip(m_name->text());
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("okButton"));
    m_ok->setDefault(true);
    // Only a plain file name: a name with a folder in it would write elsewhere.
    const auto check = [this] {
        m_ok->setEnabled(ClipboardTemplates::isValidName(m_name->text()));
        m_name->setToolTip(m_name->text());
    };
    connect(m_name, &QLineEdit::textChanged, this, check);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &TemplateNameWindow::save);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    // Run once so OK starts disabled when the initial name is not valid.
    check();
}

void TemplateNameWindow::save()
{
    const QString name = m_name->text();
    // Checked again, since save is public and may be called with OK disabled.
    if (!ClipboardTemplates::isValidName(name))
        return;
    // An existing movie file needs confirmation; declining returns and leaves the dialog open for
    // another name.
    if (QFile::exists(m_templates.moviePath(name))
        && !m_prompter.askYesNo(QStringLiteral("Overwriting the template"),
                                QStringLiteral("Do you wish to overwrite the template?"),
                                Prompter::Icon::Warning))
        return;
    // Retries as long as the user agrees; declining closes the dialog as rejected.
    while (!m_templates.save(name)) {
        if (!m_prompter.askYesNo(QStringLiteral("Saving the template"),
                                 QStringLiteral("Failed to save the template. Do you want to try it again?"),
                                 Prompter::Icon::Error)) {
            reject();
            return;
        }
    }
    accept();
}
