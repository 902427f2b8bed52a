#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QListWidget;
class QPushButton;

// The genre window ("Selection of genres") and the country window ("Selection of countries"):
// a fixed list of names, each with a box. The window itself only collects the ticks; whoever
// opened it applies them when it closes, however it was closed.
class SelectionWindow : public QDialog
{
    Q_OBJECT
public:
    enum Kind { Genres, Countries };

    explicit SelectionWindow(Kind kind, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    // The countries of the list: only those are listed. A ticked country
    // that is not listed stays ticked and still counts.
    void setPresent(const QVector<bool> &present);
    bool isListed(int row) const;

    // The ticked names in window order, listed or not.
    QStringList selectedNames() const;
    bool isTicked(int row) const;
    void setTicked(int row, bool ticked);
    void toggle(int row);
    // "Select all" ticks every listed name; "Deselect all" unticks every name.
    void selectAll();
    void deselectAll();

    // "Only selected" and "All selected"; the latter is disabled while the former is ticked.
    void setOptions(bool onlySelected, bool allSelected);
    bool onlySelected() const;
    bool allSelected() const;

    QListWidget *list() const { return m_list; }
    QCheckBox *onlyBox() const { return m_only; }
    QCheckBox *allBox() const { return m_all; }
    QPushButton *selectAllButton() const { return m_selectAll; }
    QPushButton *deselectAllButton() const { return m_deselectAll; }
    QPushButton *okButton() const { return m_ok; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Kind m_kind;
    QListWidget *m_list;
    QCheckBox *m_only;
    QCheckBox *m_all;
    QPushButton *m_selectAll;
    QPushButton *m_deselectAll;
    QPushButton *m_ok;
};
