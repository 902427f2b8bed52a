#pragma once

#include "model/settings.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class ClipboardTemplates;
class PasswordStore;
class TemplateEditor;
class Prompter;

// The "Settings" window. Its controls edit the settings in place and each change takes effect
// at once through the signals below; what must wait for the window to close (HD sizes, the
// order of files, login and password) is handed over when it closes.
class SettingsWindow : public QDialog
{
    Q_OBJECT
public:
    SettingsWindow(Settings &settings, PasswordStore &passwords, Prompter &prompter,
                   QWidget *parent = nullptr);

    // A control by its objectName: check boxes "<setting>Check" (e.g. "originalTitleCheck"),
    // radio buttons "<setting>Radio<value>" (e.g. "missingFilesRadio1").
    QCheckBox *checkBox(const char *name) const;
    QRadioButton *radio(const char *name) const;
    QSpinBox *hdMovieSpin() const { return m_hdMovie; }
    QSpinBox *autoSaveSpin() const { return m_autoSaveAfter; }
    QLineEdit *loginField() const { return m_login; }
    QLineEdit *passwordField() const { return m_password; }
    QLineEdit *customNameField(int i) const { return m_customName[i]; }
    // Whether the user changed the login or the password field.
    bool loginChanged() const;
    // Sets the hover colour as the colour button would after its dialog.
    void chooseHoverColor(const QColor &color);
    // "Create shortcut" as the button runs it.
    void createShortcut();
    // Adds the clipboard template group below the other groups; it edits templates directly.
    TemplateEditor *addTemplateEditor(ClipboardTemplates &templates);
    TemplateEditor *templateEditor() const { return m_templateEditor; }

signals:
    // A column was shown or hidden; widthChange is the window's change unless maximised.
    void columnShown(int column, bool shown, int widthChange);
    void seenWithDateChanged(int widthChange);
    void headersChanged();
    void filesDisplayChanged();
    void autoSaveChanged();
    void hoverChanged();
    void goToHoverRowChanged();
    // On closing: the HD sizes or the order of files changed while the window was open.
    void hdThresholdsChanged();
    void filesOrderChanged();

protected:
    void done(int result) override;

private:
    // A check box bound to a setting, found by name (its objectName, e.g. "rememberSortCheck").
    QCheckBox *addCheck(const char *name, const QString &caption, bool &field, QWidget *parent);
    void takeOverLogin();
    // Emits columnShown with the column's design width as the window's change.
    void columnToggled(int column, bool shown);

    Settings &m_settings;
    PasswordStore &m_passwords;
    Prompter &m_prompter;
    int m_hdMovieAtOpen;
    int m_hdSeriesAtOpen;
    FilesOrder m_sortingFilesAtOpen;
    QString m_loginAtOpen;
    QString m_passwordAtOpen;

    TemplateEditor *m_templateEditor = nullptr;
    QSpinBox *m_hdMovie = nullptr;
    QSpinBox *m_hdSeries = nullptr;
    QSpinBox *m_autoSaveAfter = nullptr;
    QLineEdit *m_login = nullptr;
    QLineEdit *m_password = nullptr;
    QComboBox *m_goToHover = nullptr;
    QLineEdit *m_customName[3] = {nullptr, nullptr, nullptr};
    QPushButton *m_color = nullptr;
    QCheckBox *m_withDate = nullptr;
};
