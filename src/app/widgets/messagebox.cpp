#include "messagebox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

constexpr int kMargin = 8;
constexpr int kIconSize = 32;
constexpr int kTextLeft = 48;
constexpr int kTextPointSize = 10;
constexpr int kButtonPadding = 8;   // added to the caption's width
constexpr int kButtonGap = 6;
constexpr int kButtonsBelow = 15;   // below the taller of the text and the icon
constexpr int kButtonHeight = 25;
constexpr int kBottomSpace = 47;    // client height = taller + this for a 25-high button row
constexpr int kTextExtraWidth = 56; // 48 to the text + 8 after it
constexpr int kButtonsExtraWidth = 14;

QStyle::StandardPixmap standardPixmapFor(Prompter::Icon icon)
{
    switch (icon) {
    case Prompter::Icon::Warning: return QStyle::SP_MessageBoxWarning;
    case Prompter::Icon::Error: return QStyle::SP_MessageBoxCritical;
    case Prompter::Icon::Information: return QStyle::SP_MessageBoxInformation;
    case Prompter::Icon::Question: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

MessageBox::MessageBox(QWidget *parent, const QString &caption, const QString &text,
                       int defaultIndex, const QStringList &buttons, Prompter::Icon icon)
    : QDialog(parent), m_defaultIndex(defaultIndex)
{
    setWindowTitle(caption);

    m_icon = new QLabel(this);
    m_icon->setPixmap(iconPixmap(icon));

    m_text = new QLabel(this);
    m_text->setTextFormat(Qt::PlainText);
    QFont textFont = font();
    textFont.setPointSize(kTextPointSize);
    m_text->setFont(textFont);
    m_text->setText(text);

    for (int i = 0; i < buttons.size(); ++i) {
        auto *b = new QPushButton(buttons.at(i), this);
        // Enter presses the focused button, as on the design's platform; the default button
        // only takes Enter when no button has the focus.
        b->setAutoDefault(true);
        b->setDefault(i == defaultIndex);
        connect(b, &QPushButton::clicked, this, [this, i] { done(i); });
        m_buttons << b;
    }
    layOut();
}

int MessageBox::ask(QWidget *parent, const QString &caption, const QString &text,
                    int defaultIndex, const QStringList &buttons, Prompter::Icon icon)
{
    MessageBox box(parent, caption, text, defaultIndex, buttons, icon);
    return box.exec();
}

QPixmap MessageBox::iconPixmap(Prompter::Icon icon)
{
    return QApplication::style()->standardIcon(standardPixmapFor(icon)).pixmap(kIconSize, kIconSize);
}

void MessageBox::reject()
{
    // Esc (the default button is also the cancel button) and the window's close button.
    done(m_defaultIndex);
}

void MessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_buttons.isEmpty())
        m_buttons.last()->setFocus();
}

void MessageBox::layOut()
{
    const QFontMetrics textMetrics(m_text->font());
    const QRect textRect = textMetrics.boundingRect(QRect(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX),
                                                    Qt::AlignLeft | Qt::AlignTop, m_text->text());
    m_icon->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
    m_text->setGeometry(kTextLeft, kMargin, textRect.width(), textRect.height());

    const QFontMetrics buttonMetrics(font());
    QList<int> widths;
    int total = 0;
    for (QPushButton *b : std::as_const(m_buttons)) {
        widths << buttonMetrics.size(Qt::TextShowMnemonic, b->text()).width() + kButtonPadding;
        total += widths.last();
    }
    if (!m_buttons.isEmpty())
        total += kButtonGap * int(m_buttons.size() - 1);

    const int taller = qMax(textRect.height(), kIconSize);
    const int clientWidth = qMax(textRect.width() + kTextExtraWidth, total + kButtonsExtraWidth);
    // A style whose buttons need more height than the design's 25 grows the box by the
    // difference, keeping the space below the row.
    int buttonHeight = kButtonHeight;
    for (QPushButton *b : std::as_const(m_buttons))
        buttonHeight = qMax(buttonHeight, b->minimumSizeHint().height());
    const int clientHeight = taller + kBottomSpace + (buttonHeight - kButtonHeight);

    int left = (clientWidth - total) / 2;
    const int top = taller + kButtonsBelow;
    for (int i = 0; i < m_buttons.size(); ++i) {
        m_buttons.at(i)->setGeometry(left, top, widths.at(i), buttonHeight);
        left += widths.at(i) + kButtonGap;
    }
    setFixedSize(clientWidth, clientHeight);

    // Centred on the parent's window, or on the screen without one.
    QRect around;
    if (QWidget *p = parentWidget())
        around = p->window()->geometry();
    else if (QScreen *s = screen())
        around = s->availableGeometry();
    if (around.isValid()) {
        const QPoint topLeft = around.center() - QPoint(clientWidth / 2, clientHeight / 2);
        setGeometry(QRect(topLeft, QSize(clientWidth, clientHeight)));
    }
}
