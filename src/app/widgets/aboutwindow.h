#pragma once

#include "app/versioncheck.h"

#include <QDialog>

class QLabel;
class QPushButton;

// "About the program": the name, the version with its date, what the version check found,
// "Close", "Guide" and "Check the version" (which reads "Update" when a newer version is
// known, and is hidden when the program is current).
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(VersionState state, QWidget *parent = nullptr);

    void setState(VersionState state);
    bool guideRequested() const { return m_guideRequested; }
    QLabel *versionLabel() const { return m_version; }
    QLabel *stateLabel() const { return m_state; }
    QPushButton *checkButton() const { return m_check; }

signals:
    // "Check the version" in state "not checked" or "failed"; "Update" when outdated.
    void checkRequested();
    void updateRequested();

private:
    VersionState m_current = VersionState::NotChecked;
    bool m_guideRequested = false;
    QLabel *m_version = nullptr;
    QLabel *m_state = nullptr;
    QPushButton *m_check = nullptr;
};
