#pragma once

#include "browse/personalcolumns.h"

#include <QDialog>

class NumberField;
class QPushButton;

// The "Seen date" window: a month (0: not given) and a year for the seen cell of the current
// row. Enter in the month field moves to the year, Enter in the year field, "OK" or a right
// click anywhere confirms; Escape cancels. The field under the pointer takes the focus, so that
// the wheel changes it.
class SeenDateWindow : public QDialog
{
    Q_OBJECT
public:
    SeenDateWindow(const PersonalColumns::MonthYear &start, const QDate &today,
                   QWidget *parent = nullptr);

    PersonalColumns::MonthYear value() const;
    // "yyyymm" of the fields.
    QString text() const { return PersonalColumns::seenDateText(value()); }

    NumberField *monthField() const { return m_month; }
    NumberField *yearField() const { return m_year; }
    QPushButton *okButton() const { return m_ok; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    NumberField *m_month;
    NumberField *m_year;
    QPushButton *m_ok;
};
