#pragma once

#include <QDialog>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Other data": the HTML text that the print puts in every movie's box on the right, with the
// placeholders it may hold. Closing it (Close or Escape) hands the text back.
class OtherDataWindow : public QDialog
{
    Q_OBJECT
public:
    explicit OtherDataWindow(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;

    QPlainTextEdit *editor() const { return m_edit; }
    QListWidget *placeholders() const { return m_placeholders; }
    QPushButton *closeButton() const { return m_close; }

private:
    QPlainTextEdit *m_edit;
    QListWidget *m_placeholders;
    QPushButton *m_close;
};
