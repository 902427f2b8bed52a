#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

// The entry window of a custom column: an edit with "Next row" and "Close". It only shows what
// it is given; whoever opened it stores the text (storeRequested) and moves to the next row
// (nextRowRequested, answered with show()). Enter presses "Next row" while it is enabled, else
// "Close"; Enter with Ctrl or Shift and a right click press "Close"; Escape closes without
// storing.
class CustomColumnWindow : public QDialog
{
    Q_OBJECT
public:
    explicit CustomColumnWindow(QWidget *parent = nullptr);

    // Shows a row: the caption, the start text (also the edit's hint) and whether a next row
    // exists.
    void showRow(const QString &caption, const QString &text, bool hasNextRow);

    QLineEdit *edit() const { return m_edit; }
    QPushButton *nextRowButton() const { return m_next; }
    QPushButton *closeButton() const { return m_close; }

signals:
    void storeRequested(const QString &text);
    void nextRowRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void pressNextRow();
    void pressClose();

    QLineEdit *m_edit;
    QPushButton *m_next;
    QPushButton *m_close;
};
