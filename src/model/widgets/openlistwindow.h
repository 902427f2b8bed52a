#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QMimeData;
class QPushButton;
class QTableWidget;

// "Open the list": the lists of the list history; "Open" (Enter, double click) opens the chosen
// one, "Open another" goes to the open dialog. Ctrl+V and dropped files close the window and hand
// the files on: one ".xls" file is opened as the list, anything else goes to the add window.
class OpenListWindow : public QDialog
{
    Q_OBJECT
public:
    struct Choice
    {
        enum Kind { None, Open, OpenAnother, Intake };
        Kind kind = None;
        QString path;       // Open: the list to open
        QStringList files;  // Intake: the files for the add window
    };

    explicit OpenListWindow(QWidget *parent = nullptr);

    // Shows the window modally over parent with the lists of history ("path|path|...") and
    // returns what the user chose.
    static Choice choose(QWidget *parent, const QString &history);

    // The history shown; the table is filled from it each time the window is shown.
    void setHistory(const QString &history) { m_history = history; }
    // What the user chose; None while the window is open or after Esc.
    Choice choice() const { return m_choice; }

    QTableWidget *table() const { return m_table; }
    QPushButton *openButton() const { return m_open; }
    QPushButton *openAnotherButton() const { return m_openAnother; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void fill();
    void openRow(int row);
    void handOver(const QMimeData *data);
    void finish(const Choice &choice);

    QTableWidget *m_table = nullptr;
    QPushButton *m_open = nullptr;
    QPushButton *m_openAnother = nullptr;
    QString m_history;
    Choice m_choice;
};
