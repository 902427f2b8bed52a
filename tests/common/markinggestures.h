#pragma once

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>

// Plays a marking gesture on a grid as a user makes it, so that a table of cases can name each
// gesture in a few letters. Steps are separated by blanks; rows count from 1 and are taken in
// the given column:
//   R3      the right button pressed on row 3
//   M4      moved onto row 4 with the right button held
//   U4      the right button let go on row 4
//   W       the pointer resting past the long press (restMs)
//   I3      Insert held on row 3: the key repeats twice before it is let go
//   ^A ^Q   Ctrl+A, Ctrl+Q in the grid
// Returns false for a step it does not know, so that a mistyped case fails.
inline bool playMarkingGesture(QAbstractItemView *grid, int column, const QString &steps,
                               int restMs = 0)
{
    QWidget *viewport = grid->viewport();
    const auto centre = [&](int row) {
        return grid->visualRect(grid->model()->index(row - 1, column)).center();
    };
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        const QChar kind = step.at(0);
        const int row = step.mid(1).toInt();
        if (kind == u'R') {
            QTest::mousePress(viewport, Qt::RightButton, Qt::NoModifier, centre(row));
        } else if (kind == u'M') {
            QMouseEvent move(QEvent::MouseMove, centre(row), viewport->mapToGlobal(centre(row)),
                             Qt::NoButton, Qt::RightButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
        } else if (kind == u'U') {
            QTest::mouseRelease(viewport, Qt::RightButton, Qt::NoModifier, centre(row));
        } else if (step == QLatin1String("W")) {
            QTest::qWait(restMs);
        } else if (kind == u'I') {
            grid->setCurrentIndex(grid->model()->index(row - 1, column));
            QTest::keyPress(grid, Qt::Key_Insert);
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Insert, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(grid, &repeat);
            QApplication::sendEvent(grid, &repeat);
            QTest::keyRelease(grid, Qt::Key_Insert);
        } else if (step == QLatin1String("^A") || step == QLatin1String("^Q")) {
            QTest::keyClick(grid, step == QLatin1String("^A") ? Qt::Key_A : Qt::Key_Q,
                            Qt::ControlModifier);
        } else {
            return false;
        }
    }
    return true;
}
