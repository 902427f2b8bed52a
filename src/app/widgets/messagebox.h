#pragma once

#include "model/prompter.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;

// The message box with custom buttons. Laid out by fixed rules rather than a
// layout so that the box looks the same whatever the captions: icon at (8, 8), the text at
// (48, 8) in a 10-point font, one centred row of buttons each as wide as its caption + 8.
// The result is the 0-based index of the button pressed; Esc and the window's close button give
// the default index.
class MessageBox : public QDialog
{
    Q_OBJECT
public:
    MessageBox(QWidget *parent, const QString &caption, const QString &text, int defaultIndex,
               const QStringList &buttons, Prompter::Icon icon);

    // Shows the box modally and returns the index of the button pressed.
    static int ask(QWidget *parent, const QString &caption, const QString &text, int defaultIndex,
                   const QStringList &buttons, Prompter::Icon icon);

    int defaultIndex() const { return m_defaultIndex; }
    QPushButton *button(int index) const { return m_buttons.value(index); }
    int buttonCount() const { return int(m_buttons.size()); }
    QLabel *textLabel() const { return m_text; }
    QLabel *iconLabel() const { return m_icon; }

    // The standard pixmap shown for an icon kind.
    static QPixmap iconPixmap(Prompter::Icon icon);

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void layOut();

    QLabel *m_icon = nullptr;
    QLabel *m_text = nullptr;
    QList<QPushButton *> m_buttons;
    int m_defaultIndex = 0;
};
