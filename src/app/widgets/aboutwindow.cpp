/*
 * Builds the about dialog and keeps its state line and its first button in step with the last
 * VersionState given. What a click on that button asks for depends on m_current at the moment of
 * the click: Outdated asks for the update, any other state for a check. The caller answers either
 * signal by calling setState with the new state.
 */
#include "aboutwindow.h"

#include "app/programversion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AboutWindow::AboutWindow(VersionState state, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About the program"));
    setObjectName(QStringLiteral("aboutWindow"));
    auto *name = new QLabel(QStringLiteral("Reelkeeper"), this);
    QFont big = name->font();
    // The name is drawn at 1.6 times the default size and in bold; for example, 9 pt becomes 14.4
    // pt.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    m_version = new QLabel(ProgramVersion::versionLine(), this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("versionStateLabel"));
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("closeButton"));
    auto *guide = new QPushButton(QStringLiteral("Guide"), this);
    guide->setObjectName(QStringLiteral("guideButton"));
    m_check = new QPushButton(QStringLiteral("Check the version"), this);
    m_check->setObjectName(QStringLiteral("checkVersionButton"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Guide closes the dialog as accepted and sets a flag that the caller reads through
    // guideRequested after exec returns.
    connect(guide, &QPushButton::clicked, this, [this] {
        m_guideRequested = true;
        accept();
    });
    connect(m_check, &QPushButton::clicked, this, [this] {
        if (m_current == VersionState::Outdated)
            emit updateRequested();
        else
            emit checkRequested();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_check);
    buttons->addStretch();
    buttons->addWidget(guide);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(name);
    layout->addWidget(m_version);
    layout->addWidget(m_state);
    layout->addLayout(buttons);
    setState(state);
}

void AboutWindow::setState(VersionState state)
{
    m_current = state;
    m_state->setText(VersionCheck::stateLine(state));
    m_check->setText(state == VersionState::Outdated ? QStringLiteral("Update")
                                                     : QStringLiteral("Check the version"));
    // When the program is current there is nothing to check or update; NotChecked and Failed keep
    // the button as a check.
    m_check->setVisible(state != VersionState::Current);
}
