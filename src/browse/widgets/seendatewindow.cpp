/*
 * Builds a small modal tool window with a month field, a year field and OK, and hands back the
 * fields as a month and year. Typing runs month, Enter to year, Enter to accept; a right press on
 * either field, on OK or on the window's free area also accepts. One event filter, installed on
 * the three widgets, moves focus to a field when the pointer enters it and catches right presses
 * on OK before the button handles them. value() makes each field take any typed text before
 * reading it.
 */
#include "seendatewindow.h"

#include "browse/widgets/filterstrip.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

SeenDateWindow::SeenDateWindow(const PersonalColumns::MonthYear &start, const QDate &today,
                               QWidget *parent)
    : QDialog(parent, Qt::Tool)
{
    setWindowTitle(QStringLiteral("Seen date"));
    setObjectName(QStringLiteral("seenDateWindow"));
    setModal(true);
    m_month = new NumberField(0, 12, 2, this);
    m_month->setObjectName(QStringLiteral("seenDateMonth"));
    m_month->setToolTip(QStringLiteral("Month (0 - not given)"));
    m_month->setAccessibleName(QStringLiteral("Month (0 - not given)"));
    m_month->setValue(start.month);
    // The year range ends at a year derived from today, so it moves with the date passed in.
    m_year = new NumberField(PersonalColumns::FirstSeenYear, PersonalColumns::lastSeenYear(today), 4, this);
    m_year->setObjectName(QStringLiteral("seenDateYear"));
    m_year->setToolTip(QStringLiteral("Year"));
    m_year->setAccessibleName(QStringLiteral("Year"));
    m_year->setValue(start.year);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("seenDateOk"));
    // Enter belongs to the fields: it moves on or confirms through them, never by default.
    m_ok->setAutoDefault(false);
    m_ok->setDefault(false);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(2);
    row->addWidget(m_month);
    row->addWidget(m_year);
    row->addWidget(m_ok);
    setFixedSize(sizeHint());

    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // Selecting the year's whole text lets the next digits replace it instead of being added to
    // it.
    connect(m_month, &NumberField::enterPressed, this, [this] {
        m_year->setFocus(Qt::TabFocusReason);
        m_year->selectAll();
    });
    connect(m_year, &NumberField::enterPressed, this, &QDialog::accept);
    // The fields get the filter for focus on pointer entry; OK gets it below for the right press.
    for (NumberField *f : {m_month, m_year}) {
        connect(f, &NumberField::rightClicked, this, &QDialog::accept);
        f->installEventFilter(this);
    }
    m_ok->installEventFilter(this);
}

PersonalColumns::MonthYear SeenDateWindow::value() const
{
    // A value typed but not yet taken by the field is taken as it stands, within the ranges.
    m_month->interpretText();
    m_year->interpretText();
    return {m_month->value(), m_year->value()};
}

void SeenDateWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A tool window is not always made active when it shows; the typing goes here.
    activateWindow();
    m_month->setFocus(Qt::OtherFocusReason);
    m_month->selectAll();
}

bool SeenDateWindow::eventFilter(QObject *watched, QEvent *event)
{
    // The Enter event is not consumed, so it still reaches the field.
    if (event->type() == QEvent::Enter && (watched == m_month || watched == m_year))
        static_cast<QWidget *>(watched)->setFocus(Qt::MouseFocusReason);
    // Returning true swallows the right press, so the button never handles it; the window accepts
    // at once.
    if (event->type() == QEvent::MouseButtonPress && watched == m_ok
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        accept();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void SeenDateWindow::mousePressEvent(QMouseEvent *event)
{
    // A right press on the window's free area confirms like OK; other buttons get the default
    // handling.
    if (event->button() == Qt::RightButton) {
        accept();
        return;
    }
    QDialog::mousePressEvent(event);
}
