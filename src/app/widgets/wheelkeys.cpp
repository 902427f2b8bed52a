/*
 * Turns each wheel turn into Up or Down key press and release pairs sent to the focused widget,
 * and always consumes the wheel event.
 */
#include "wheelkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

bool WheelToArrowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    auto *wheel = static_cast<QWheelEvent *>(event);
    QWidget *target = QApplication::focusWidget();
    const int delta = wheel->angleDelta().y();
    if (!target || delta == 0)
        return true;  // swallowed: the wheel never scrolls on its own
    const int key = delta > 0 ? Qt::Key_Up : Qt::Key_Down;
    // One notch is DefaultDeltasPerStep (120): a delta of -360 sends three Down keys, and a fine
    // delta of 40 still sends one.
    const int notches = qMax(1, qAbs(delta) / QWheelEvent::DefaultDeltasPerStep);
    for (int i = 0; i < notches; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(target, &release);
    }
    return true;
}
