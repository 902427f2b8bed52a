/*
 * Lets the user pick a rating of 1 to 10 stars in a small band and then answer "Do not send" or
 * "Send". The band keeps two counts, the chosen rating and the stars under the pointer; painting
 * shows the hover count when it is non-zero, else the choice, and uses the preview star only when
 * the two differ. A press on a star clears the choice and a left release on a star sets it, so the
 * star where the button is let go wins. The prompt seeds the band from the earlier cell text,
 * records which button closed it, and chosenText turns the band's choice back into cell text.
 */
#include "ratingprompt.h"

#include "browse/griddisplay.h"
#include "browse/personalcolumns.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

RatingBand::RatingBand(QWidget *parent)
    : QWidget(parent), m_star(QPixmap::fromImage(GridDisplay::starImage(false))),
      m_previewStar(QPixmap::fromImage(GridDisplay::starImage(true)))
{
    setObjectName(QStringLiteral("ratingBand"));
    setAccessibleName(QStringLiteral("Your rating"));
    setFixedSize(106, 19);
    setMouseTracking(true);
}

void RatingBand::setChosen(int rating)
{
    // Anything outside 1..10 becomes 0, no choice; 11 or -1 leave "Your rating?" showing unless
    // the pointer is over a star.
    m_chosen = rating >= 1 && rating <= 10 ? rating : 0;
    setAccessibleDescription(m_chosen ? QStringLiteral("%1 of 10").arg(m_chosen) : QString());
    update();
}

int RatingBand::starsAt(const QPoint &p) const
{
    // PersonalColumns answers in the prompt's coordinates, so the band point is shifted first;
    // band point (3, 5) is tested as (8, 6).
    const int x = p.x() + OffsetX;
    const int y = p.y() + OffsetY;
    return PersonalColumns::inPromptBand(x, y) ? PersonalColumns::promptStars(x) : 0;
}

int RatingBand::shownStars() const { return m_hover > 0 ? m_hover : m_chosen; }

// Hovering exactly the chosen count draws normal stars, so the preview look appears only when a
// release would change the rating.
bool RatingBand::isPreview() const { return m_hover > 0 && m_hover != m_chosen; }

void RatingBand::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    const int n = shownStars();
    if (n == 0) {
        p.setPen(Qt::black);
        p.drawText(QRect(4, 0, width() - 4, height()), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("Your rating?"));
        return;
    }
    const QPixmap &star = isPreview() ? m_previewStar : m_star;
    // Star i sits at prompt x 8 + 10·i, shifted back into band coordinates: the third star (i = 2)
    // lands at band x 23, y 5.
    for (int i = 0; i < n; ++i)
        p.drawPixmap(8 - OffsetX + i * 10, 6 - OffsetY, star);
}

void RatingBand::mouseMoveEvent(QMouseEvent *event)
{
    const int n = starsAt(event->position().toPoint());
    // Repaints only when the count under the pointer changes, not on every move.
    if (n != m_hover) {
        m_hover = n;
        update();
    }
}

void RatingBand::mousePressEvent(QMouseEvent *event)
{
    // A press clears the choice; the click then chooses.
    if (starsAt(event->position().toPoint()) > 0)
        setChosen(0);
}

void RatingBand::mouseReleaseEvent(QMouseEvent *event)
{
    const int n = starsAt(event->position().toPoint());
    // Only the left button chooses; a right press and release on a star clears the rating and
    // leaves it cleared.
    if (n > 0 && event->button() == Qt::LeftButton)
        setChosen(n);
}

void RatingBand::leaveEvent(QEvent *)
{
    // Leaving drops the preview, so the band goes back to the choice.
    m_hover = 0;
    update();
}

RatingPrompt::RatingPrompt(const QString &chosen, QWidget *parent) : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Rating"));
    setObjectName(QStringLiteral("ratingPrompt"));
    setModal(true);
    m_band = new RatingBand(this);
    m_band->setChosen(GridDisplay::ratingStars(chosen));
    m_keep = new QPushButton(QStringLiteral("Do not send"), this);
    m_keep->setObjectName(QStringLiteral("doNotSendButton"));
    m_send = new QPushButton(QStringLiteral("Send"), this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setDefault(true);
    auto *layout = new QVBoxLayout(this);
    // The left and top margins equal the band offsets, which puts the band's origin at (5, 1) in
    // the prompt, as starsAt and paintEvent assume.
    layout->setContentsMargins(RatingBand::OffsetX, RatingBand::OffsetY, 5, 3);
    layout->setSpacing(3);
    layout->addWidget(m_band);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    buttons->addWidget(m_keep);
    buttons->addWidget(m_send);
    layout->addLayout(buttons);
    // Fixed to the layout's size hint, so the prompt cannot be resized.
    setFixedSize(sizeHint());
    // Both buttons accept the dialog and only m_answer tells them apart; closing without either
    // leaves the answer Cancelled.
    connect(m_keep, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Keep;
        accept();
    });
    connect(m_send, &QPushButton::clicked, this, [this] {
        m_answer = Answer::Send;
        accept();
    });
}

QString RatingPrompt::chosenText() const
{
    // 0 gives an empty string, otherwise the number, so 7 gives "7".
    return m_band->chosen() > 0 ? QString::number(m_band->chosen()) : QString();
}

void RatingPrompt::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A tool window is not always made active when it shows; Enter goes to "Send".
    activateWindow();
    m_send->setFocus(Qt::OtherFocusReason);
}
