#pragma once

#include "browse/moviedetails.h"

#include <QStyledItemDelegate>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The cast of the current movie at the window's right edge: one row per actor with name,
// character (in blue) and photo.
class ActorSidebar : public QWidget
{
    Q_OBJECT
public:
    ActorSidebar(const QString &dataFolder, QWidget *parent = nullptr);

    void showCast(const QVector<MovieDetails::Actor> &actors);
    void clear();
    // The people filter's names: rows whose text contains one of them are highlighted.
    void setHighlight(const QString &peopleFilter);
    bool isHighlighted(int row) const;

    int rowCount() const;
    // The selected actor, or nullptr.
    const MovieDetails::Actor *selectedActor() const;
    int rowFontSize(int row) const;

    QLineEdit *peopleFilter() const { return m_people; }
    QListWidget *list() const { return m_list; }
    QLabel *caption() const { return m_caption; }
    QPushButton *imdbButton() const { return m_imdb; }
    QPushButton *starsInButton() const { return m_starsIn; }

    static constexpr int TextWidth = 98;
    static constexpr int LineStep = 14;

signals:
    void actorPageRequested(const QString &personId);
    // "Stars in": the actor's name goes into the people filter.
    void starsInRequested(const QString &name);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_dataFolder;
    QVector<MovieDetails::Actor> m_actors;
    QStringList m_highlightNames;
    QLabel *m_caption;
    QLineEdit *m_people;
    QListWidget *m_list;
    QPushButton *m_imdb;
    QPushButton *m_starsIn;
};

// Draws one sidebar row: the name's lines, the character's lines in blue (fuchsia and red when
// the row is highlighted), then the photo centred below.
class ActorRowDelegate : public QStyledItemDelegate
{
public:
    explicit ActorRowDelegate(ActorSidebar *sidebar);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    enum Role { FontSizeRole = Qt::UserRole + 1, PhotoRole, HighlightRole };

private:
    ActorSidebar *m_sidebar;
};
