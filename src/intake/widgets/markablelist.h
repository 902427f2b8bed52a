#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

// How a MarkableList paints its rows: the selected row's text red on a marked row, else the
// row's own selection colour (the foreground of its cells), black by default. Windows that edit
// cells derive their delegate from it to keep that.
class MarkingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};

// A small list whose rows the user marks: a right click toggles a row, moving with the right
// button held gives further rows the same new state, Insert toggles the current row (holding
// it does not repeat), Ctrl+A marks every row and Ctrl+Q unmarks them. Marked rows have the
// mark colour; the selected row's text is red when it is marked. Used by the monitored-folders,
// found-files, ignored-nonexistent and relocation windows.
class MarkableList : public QTableWidget
{
    Q_OBJECT
public:
    explicit MarkableList(int columns, QWidget *parent = nullptr);

    bool isMarked(int row) const;
    void setMarked(int row, bool marked);
    void toggleMark(int row);
    void setAllMarked(bool marked);
    int markedCount() const;
    // The marked rows, else the current row, ascending; empty when there is neither.
    QVector<int> rowsToActOn() const;
    // Appends a row of texts (missing texts are empty); the first cell's tool tip is hint.
    int appendRow(const QStringList &texts, const QString &hint = {});
    // The row's background when unmarked (the relocation window paints found files lime).
    void setRowColour(int row, const QColor &colour);
    // The text colour of the row while it is selected and not marked.
    void setSelectionTextColour(int row, const QColor &colour);

signals:
    void marksChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void paintRow(int row);

    bool m_rightDragging = false;
    bool m_dragState = false;
    int m_lastDragRow = -1;
};
