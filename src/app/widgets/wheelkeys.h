#pragma once

#include <QObject>

// Turns every mouse-wheel notch into an Up (wheel turned away from the user) or Down key press
// for the focused control, so the wheel moves the grid's current row one row at a time and steps
// number fields, wherever the pointer is. Installed on the application.
class WheelToArrowKeys : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
