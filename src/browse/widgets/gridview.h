#pragma once

#include "model/settings.h"

#include <QPixmap>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>

class MovieTableModel;

// The main grid: the list's rows with the hover highlight, the rating bars and the stars. It
// tracks the pointer so that the hover colour and the star preview follow it.
class GridView : public QTableView
{
    Q_OBJECT
public:
    GridView(MovieTableModel &model, const Settings &settings, QWidget *parent = nullptr);

    // Table row (1-based) and column under the pointer, 0 / -1 when outside the grid.
    int hoverRow() const { return m_hoverRow; }
    int hoverColumn() const { return m_hoverColumn; }
    QPoint pointer() const { return m_pointer; }
    QColor hoverColor() const { return m_hoverColor; }
    QColor markedHoverColor() const { return m_markedHoverColor; }
    // Recomputes the hover colours from the settings.
    void updateHoverColors();
    // The table row (1-based) of the current index, 0 when none.
    int currentTableRow() const;
    int visibleRowCount() const;
    // Scrolls so that the current row is in the middle of the view.
    void centreCurrentRow();
    // Go to the hovered row: the row under a resting pointer becomes current after the period
    // the settings give (250, 500 or 1000 ms; never when off). Call after the setting changed.
    void restartHoverJump();

    const MovieTableModel &movies() const { return m_model; }
    const Settings &settings() const { return m_settings; }

    // Marking: the user's own multi-selection in column 24.
    void setMarked(int row, bool marked);
    void toggleMark(int row);
    // Ctrl+A / Ctrl+Q: every shown row.
    void markAllShown(bool marked);
    // Where the seen box of a view row is drawn (viewport coordinates).
    QRect seenBoxRect(int viewRow) const;
    // How long a right press must rest before it marks and opens the context menu.
    static constexpr int LongPressMs = 500;

signals:
    // The pointer moved over the grid (go-to-hover-row and marking gestures follow it).
    void hoverMoved(int row, int column);
    void currentTableRowChanged(int row);
    // Marks changed (the marked count, "Remove" and the colours follow).
    void marksChanged();
    // A long right press or the menu key asks for the context menu at this screen position.
    void contextMenuRequested(const QPoint &globalPos);
    // A character typed in the grid starts a quick search by title.
    void quickSearch(const QString &text);
    // A right press on the rating clears it (for the marked rows when the row is marked).
    void ratingCleared();
    // A left click in the rating cell set stars (for the marked rows when the row is marked).
    void ratingSet(int row, int rating);
    // A click on the seen box wrote "1" or "0" (for the marked rows when the row is marked).
    void seenBoxToggled(int row, bool ticked);
    // A right press on the seen cell or a custom column asks for its entry window.
    void seenDateRequested(int row);
    void customColumnRequested(int row, int column);

protected:
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    int movieRowAt(const QPoint &viewportPos) const;
    // A left click (press and release in the same cell) on the rating or the seen box.
    void leftClicked(const QModelIndex &index, const QPoint &viewportPos);
    void dragOnto(int row);
    void cancelLongPress();
    void longPressFired();
    void hoverMovedTo(int row);
    void jumpToHoverRow();

    // Right-button marking by drag and by long press.
    bool m_dragging = false;
    bool m_dragMarks = false;
    int m_dragStart = 0;
    int m_dragLast = 0;
    int m_pressRow = 0;
    QPoint m_pressPoint;
    QTimer m_longPress;
    bool m_insertHeld = false;
    QPersistentModelIndex m_leftPress;

    MovieTableModel &m_model;
    const Settings &m_settings;
    int m_hoverRow = 0;
    int m_hoverColumn = -1;
    QPoint m_pointer;
    QColor m_hoverColor;
    QColor m_markedHoverColor;
    QTimer m_repaint;
    QTimer m_hoverTick;  // go to the hovered row: the periodic check
    QTimer m_hoverJump;  // ... and the jump it schedules
    int m_lastJumpOffset = 1;
};

// Paints one cell of the grid from its stored text.
class GridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit GridDelegate(GridView *view);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The number of stars the rating cell of row shows, and whether as a preview.
    struct Stars
    {
        int count = 0;
        bool preview = false;
    };
    Stars starsFor(const QModelIndex &index, const QRect &cell) const;

private:
    GridView *m_view;
    QPixmap m_star;
    QPixmap m_previewStar;
};
