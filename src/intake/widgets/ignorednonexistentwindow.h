#pragma once

#include <QDialog>

class ListDocument;
class MarkableList;
class QPushButton;

// "Ignored nonexistent": the missing files the user chose to keep. "Remove" (or Delete) takes
// the marked rows, else the selected row, off the list; "Remove all" empties it. The window
// closes when the list is empty.
class IgnoredNonexistentWindow : public QDialog
{
    Q_OBJECT
public:
    explicit IgnoredNonexistentWindow(ListDocument &document, QWidget *parent = nullptr);

    MarkableList *list() const { return m_list; }
    QPushButton *removeButton() const { return m_remove; }
    QPushButton *removeAllButton() const { return m_removeAll; }

    void removeRows();
    void removeAll();

signals:
    void listChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void done(int result) override;

private:
    ListDocument &m_document;
    MarkableList *m_list = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_removeAll = nullptr;
};
