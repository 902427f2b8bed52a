#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class QAction;
class QComboBox;
class QPushButton;

// What the main window does with the files of its movies: "Play" and the keys that play,
// "Add a &file", Delete / Shift+Delete in the files box, Left / Right in the grid, "Re&move" and
// "Remove and &delete files", and keeping the HD counts and file orders in step with the
// settings. It lives as long as the window it is made for (its parent).
class MovieFileActions : public QObject
{
    Q_OBJECT
public:
    explicit MovieFileActions(MainWindow &window);

    // Plays the files box's current file (the "Play" button, Enter in the files box or the grid,
    // a double click in the grid), or asks what to do when there is none or it is missing.
    void play();
    // "Add a &file": asks for a file and adds its item to the current movie. True when an item
    // was added.
    bool addFile();
    // Delete in the files box: the current file leaves the movie; deleteFromDisk (Shift) also
    // deletes it from the disk.
    void removeCurrentFile(bool deleteFromDisk);
    // "Re&move" (deleteFiles false) and "Remove and &delete files" (true).
    void removeMovies(bool deleteFiles);
    // Left (-1) and Right (+1) in the grid: the previous or next entry of the files box,
    // stopping at the first and the last.
    void stepFile(int step);

signals:
    // A file of row started playing. The seen timer of the personal columns takes over from
    // here: seenTimerMinutes is its interval, 0 when neither automatic seen marking nor the
    // rating challenge is on.
    void played(int row, int seenTimerMinutes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int currentRow() const;
    QComboBox *filesBox() const;
    QString movieWord(int row) const;
    // After the files cell of row changed: series sort, HD check, refresh, modified.
    void filesChanged(int row);
    void askAboutMissingFile(int row, const QString &item);
    // The item for a file chosen to be added; empty when the file yields none.
    QString itemForChosenFile(const QString &path, bool bluRayFolder);
    void recomputeHdCounts();
    void reorderFiles();
    void focusGrid();

    MainWindow &m_window;
    QPushButton *m_remove = nullptr;
    QAction *m_removeAndDelete = nullptr;
};
