#pragma once

#include "media/renamenames.h"

#include <QDialog>

class Prompter;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
struct Settings;

// The "Rename files" window: which title names the files, the colon and slash replacements,
// "Rename folder", the suffix template with the list of its placeholders and the "leave" text.
// Its controls start from the settings and go back into them when it closes; "OK" refuses an
// edit that holds a character no file name may hold, and otherwise accepts.
class RenameFilesWindow : public QDialog
{
    Q_OBJECT
public:
    RenameFilesWindow(Settings &settings, Prompter &prompter, QWidget *parent = nullptr);
    // Who says that an edit holds a forbidden character.
    void setPrompter(Prompter &prompter) { m_prompter = &prompter; }

    RenameOptions options() const;
    // Shows the window centred on its parent.
    void showCentred();

    static QString caption() { return QStringLiteral("Rename files"); }
    static QStringList placeholders();

    QRadioButton *byTitleButton() const { return m_byTitle; }
    QRadioButton *byOriginalTitleButton() const { return m_byOriginal; }
    QLineEdit *colonEdit() const { return m_colon; }
    QLineEdit *slashEdit() const { return m_slash; }
    QCheckBox *renameFolderBox() const { return m_renameFolder; }
    QLineEdit *dataEdit() const { return m_data; }
    QLineEdit *leaveEdit() const { return m_leave; }
    QListWidget *placeholderList() const { return m_placeholders; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *addEdit(const QString &name);

    Settings &m_settings;
    Prompter *m_prompter;
    QRadioButton *m_byTitle = nullptr;
    QRadioButton *m_byOriginal = nullptr;
    QLineEdit *m_colon = nullptr;
    QLineEdit *m_slash = nullptr;
    QCheckBox *m_renameFolder = nullptr;
    QLineEdit *m_data = nullptr;
    QLineEdit *m_leave = nullptr;
    QListWidget *m_placeholders = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
