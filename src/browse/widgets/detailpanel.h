#pragma once

#include "model/movietable.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
struct Settings;

// The current movie below the grid: title, poster, cast line, storyline, note and files.
class DetailPanel : public QWidget
{
    Q_OBJECT
public:
    DetailPanel(const Settings &settings, const QString &dataFolder, QWidget *parent = nullptr);

    // Fills the panel from a movie row (the refresh). The cast line is used only while the actor
    // sidebar is hidden.
    void showMovie(const MovieTable &table, int row);
    // Empties and disables the panel (no movie).
    void clear();
    // Makes the panel usable again (a list with movies).
    void enableControls();
    // The sidebar takes the cast: the cast line and its caption hide, the storyline grows.
    void setSidebarShown(bool shown);
    // The cast line's width in design pixels: it decides how many actors fit.
    int castLineWidth() const;

    QLabel *titleLabel() const { return m_title; }
    QLabel *poster() const { return m_poster; }
    QLabel *castLine() const { return m_cast; }
    QPlainTextEdit *storyline() const { return m_storyline; }
    QLineEdit *note() const { return m_note; }
    QLabel *noteCaption() const { return m_noteCaption; }
    QComboBox *files() const { return m_files; }
    QPushButton *imdbButton() const { return m_imdb; }
    QPushButton *addFileButton() const { return m_addFile; }
    QPushButton *playButton() const { return m_play; }

signals:
    // The user typed in the note field.
    void noteEdited(const QString &text);

private:
    const Settings &m_settings;
    QString m_dataFolder;
    QLabel *m_title;
    QLabel *m_poster;
    QLabel *m_castCaption;
    QLabel *m_cast;
    QPlainTextEdit *m_storyline;
    QLabel *m_noteCaption;
    QLineEdit *m_note;
    QComboBox *m_files;
    QSplitter *m_noteSplitter;
    QPushButton *m_imdb;
    QPushButton *m_addFile;
    QPushButton *m_play;
    bool m_sidebarShown = true;
    bool m_filling = false;
};
