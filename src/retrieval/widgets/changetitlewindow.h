#pragma once

#include "imdb/moviesource.h"

#include <QDialog>
#include <QStringList>

#include <optional>

class QLineEdit;
class QListWidget;
class QPushButton;

// The "Change the title" window: the titles under which the selected movie is known elsewhere,
// an own title, "OK". Shown, it disables itself and asks for the alternative-titles job 1 ms
// later; the job's end fills the list and hands the window back to the user.
class ChangeTitleWindow : public QDialog
{
    Q_OBJECT
public:
    // column: the target column, 0 (title) or 1 (original title).
    explicit ChangeTitleWindow(int column, QWidget *parent = nullptr);

    static QString captionFor(int column);

    // The job has ended: the list shows titles, and the window takes input again.
    void jobEnded(const QStringList &titles);
    // The same with regions: a title with a region shows it beside the title ("Pelíšky  [CZ]");
    // choosing it writes the title alone.
    void jobEnded(const QList<imdb::AlternativeTitle> &titles);

    // What "OK" chose: the own title, else the selected title; nothing when both are empty.
    const std::optional<QString> &chosenTitle() const { return m_chosen; }

    QListWidget *titleList() const { return m_list; }
    QLineEdit *ownEdit() const { return m_own; }
    QPushButton *okButton() const { return m_ok; }

signals:
    void startRequested();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QListWidget *m_list = nullptr;
    QLineEdit *m_own = nullptr;
    QPushButton *m_ok = nullptr;
    std::optional<QString> m_chosen;
};
