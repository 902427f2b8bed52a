#pragma once

#include <QDialog>
#include <QGroupBox>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTextCharFormat;
class QTextEdit;
class QToolButton;
class ClipboardTemplates;
class Prompter;

// The group "Template for movies copied to the clipboard" of the settings window: the movie
// template and separator editors over the working templates (edits count at once, saved or
// not), the formatting controls, the placeholder list, "Open" and "Save".
class TemplateEditor : public QGroupBox
{
    Q_OBJECT
public:
    TemplateEditor(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent = nullptr);

    QTextEdit *movieEditor() const { return m_movie; }
    QTextEdit *separatorEditor() const { return m_separator; }
    QTextEdit *activeEditor() const { return m_active; }
    QFontComboBox *fontList() const { return m_font; }
    QComboBox *sizeList() const { return m_size; }
    QToolButton *boldButton() const { return m_bold; }
    QToolButton *italicButton() const { return m_italic; }
    QToolButton *underlineButton() const { return m_underline; }
    QPlainTextEdit *placeholderList() const { return m_placeholders; }

    // The colour of the selection in the active editor, as the colour button sets it.
    void applyColour(const QColor &colour);
    // "Open" and "Save": the open window and the name window, modal.
    void showOpenWindow();
    void showNameWindow();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void mergeFormat(const QTextCharFormat &format);
    // The controls show the format at the active editor's caret or selection.
    void showFormat();

    ClipboardTemplates &m_templates;
    Prompter &m_prompter;
    QTextEdit *m_movie = nullptr;
    QTextEdit *m_separator = nullptr;
    QTextEdit *m_active = nullptr;
    QFontComboBox *m_font = nullptr;
    QComboBox *m_size = nullptr;
    QToolButton *m_colour = nullptr;
    QToolButton *m_bold = nullptr;
    QToolButton *m_italic = nullptr;
    QToolButton *m_underline = nullptr;
    QPlainTextEdit *m_placeholders = nullptr;
};

// "Open a template for movies copied to the clipboard": the stored templates with a preview,
// "Delete" and "Open".
class TemplateOpenWindow : public QDialog
{
    Q_OBJECT
public:
    TemplateOpenWindow(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent = nullptr);

    QListWidget *names() const { return m_names; }
    QTextEdit *preview() const { return m_preview; }
    QPushButton *deleteButton() const { return m_delete; }
    QPushButton *openButton() const { return m_open; }
    // The template opened (the working templates hold it), empty when none was.
    QString opened() const { return m_opened; }

    void deleteSelected();
    void openSelected();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fill();
    void showPreview();

    ClipboardTemplates &m_templates;
    Prompter &m_prompter;
    QListWidget *m_names = nullptr;
    QTextEdit *m_preview = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_open = nullptr;
    QString m_opened;
};

// "Template name": saves the working templates under a name.
class TemplateNameWindow : public QDialog
{
    Q_OBJECT
public:
    TemplateNameWindow(ClipboardTemplates &templates, Prompter &prompter, QWidget *parent = nullptr);

    QLineEdit *nameField() const { return m_name; }
    QPushButton *okButton() const { return m_ok; }
    void save();

private:
    ClipboardTemplates &m_templates;
    Prompter &m_prompter;
    QLineEdit *m_name = nullptr;
    QPushButton *m_ok = nullptr;
};
