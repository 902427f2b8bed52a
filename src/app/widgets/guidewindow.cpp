/*
 * Shows the guide's pages one at a time in a modal dialog. The constructor builds the title, the
 * text browser and three buttons, then shows page 0. Each button either moves through showPage or
 * ends the dialog with accept. m_page and m_firstRun together decide which buttons are enabled and
 * which one has focus. Leaving from the last page sets m_closedOnLastPage before accept, so the
 * caller can read it once exec returns.
 */
#include "guidewindow.h"

#include "app/guidetext.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

GuideWindow::GuideWindow(bool firstRun, QWidget *parent) : QDialog(parent), m_firstRun(firstRun)
{
    setWindowTitle(QStringLiteral("Guide"));
    setObjectName(QStringLiteral("guideWindow"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("guideTitle"));
    QFont big = m_title->font();
    // The title is 1.4 times the label's default point size and bold; for example, a 10 pt default
    // becomes 14 pt.
    big.setPointSizeF(big.pointSizeF() * 1.4);
    big.setBold(true);
    m_title->setFont(big);
    m_text = new QTextBrowser(this);
    m_text->setObjectName(QStringLiteral("guideText"));
    m_text->setAccessibleName(QStringLiteral("Guide text"));
    // With setOpenLinks(false), a clicked link does not replace the page in the browser.
    m_text->setOpenLinks(false);
    m_text->setMinimumSize(640, 420);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("backButton"));
    m_next = new QPushButton(QStringLiteral("Next"), this);
    m_next->setObjectName(QStringLiteral("nextButton"));
    m_close = new QPushButton(QStringLiteral("Close guide"), this);
    m_close->setObjectName(QStringLiteral("closeGuideButton"));
    m_next->setDefault(true);
    // On page 0 "Back" is disabled, and showPage clamps anyway: m_page - 1 = -1 would stay on page
    // 0.
    connect(m_back, &QPushButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QPushButton::clicked, this, &GuideWindow::next);
    connect(m_close, &QPushButton::clicked, this, [this] {
        // Closing from any earlier page leaves the flag false, so the first run does not go on.
        m_closedOnLastPage = m_page == GuideText::PageCount - 1;
        accept();
    });

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_back);
    buttons->addWidget(m_next);
    buttons->addStretch();
    buttons->addWidget(m_close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_text, 1);
    layout->addLayout(buttons);
    showPage(0);
}

void GuideWindow::showPage(int page)
{
    // qBound keeps the index within 0..PageCount-1, so a request outside that range shows the
    // nearest end page.
    m_page = qBound(0, page, GuideText::PageCount - 1);
    m_title->setText(GuideText::title(m_page, m_firstRun));
    m_text->setHtml(GuideText::page(m_page, m_firstRun));
    m_back->setEnabled(m_page > 0);
    const bool last = m_page == GuideText::PageCount - 1;
    // On the first run "Next" on the last page hands over to the settings.
    m_next->setEnabled(!last || m_firstRun);
    if (last && !m_firstRun)
        m_close->setFocus();
    else
        m_next->setFocus();
}

void GuideWindow::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The base handler runs first; only a minimise of the guide itself, with a parent, reaches the
    // parent's top window.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && parentWidget())
        parentWidget()->window()->showMinimized();
}

void GuideWindow::next()
{
    // Outside the first run "Next" is disabled on the last page, and this early return makes a
    // stray call do nothing there.
    if (m_page == GuideText::PageCount - 1) {
        if (m_firstRun) {
            m_closedOnLastPage = true;
            accept();
        }
        return;
    }
    showPage(m_page + 1);
}
