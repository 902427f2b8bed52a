/*
 * Shows the current movie's cast as a list with one row per actor, and lets the user open an
 * actor's page or filter by that actor. showCast copies the actors into m_actors and builds one
 * list item per actor in the same order, so a list row is an index into m_actors; selectedActor
 * relies on this. Each item carries a font size, an optional photo and a highlight flag in custom
 * roles. ActorRowDelegate reads those roles back to size and paint the row, splitting the item
 * text at a carriage return into name lines and character lines. setHighlight re-marks the rows
 * when the people filter changes, and showCast reapplies it after every rebuild.
 */
#include "actorsidebar.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Copies the list font and changes only its point size, so sizeHint and paint measure and draw
// with the same font.
QFont rowFont(const QFont &base, int pointSize)
{
    QFont f = base;
    f.setPointSize(pointSize);
    return f;
}

} // namespace

ActorSidebar::ActorSidebar(const QString &dataFolder, QWidget *parent)
    : QWidget(parent), m_dataFolder(dataFolder)
{
    m_caption = new QLabel(QStringLiteral("Stars:"), this);
    QFont bold = m_caption->font();
    bold.setBold(true);
    m_caption->setFont(bold);
    m_people = new QLineEdit(this);
    m_people->setAccessibleName(QStringLiteral("People filter"));
    // The filter text becomes its own hint, so a long list of names can be read in full.
    connect(m_people, &QLineEdit::textChanged, m_people, &QLineEdit::setToolTip);
    m_list = new QListWidget(this);
    m_list->setAccessibleName(QStringLiteral("Actors"));
    // The delegate is parented to the sidebar, so it is destroyed with the sidebar.
    m_list->setItemDelegate(new ActorRowDelegate(this));
    // Rows differ in height because of wrapped lines and photos, so sizes are not uniform and
    // scrolling moves by pixel rather than by whole row.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setUniformItemSizes(false);
    // The sidebar filters the list's keys: Select All is swallowed and Enter presses the IMDb
    // button (see eventFilter).
    m_list->installEventFilter(this);
    m_imdb = new QPushButton(QStringLiteral("IMDb"), this);
    m_imdb->setToolTip(QStringLiteral("Opens the actor on the IMDb web site"));
    m_starsIn = new QPushButton(QStringLiteral("Stars &in"), this);
    m_starsIn->setToolTip(QStringLiteral("Displays only movies in which plays selected actor"));
    // The buttons never take the focus, so the keyboard stays in the list or the filter while they
    // are clicked.
    for (QPushButton *b : {m_imdb, m_starsIn})
        b->setFocusPolicy(Qt::NoFocus);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_caption);
    layout->addWidget(m_people);
    layout->addWidget(m_list, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_imdb);
    buttons->addWidget(m_starsIn);
    layout->addLayout(buttons);
    // The rows themselves are TextWidth + 6 = 104 pixels wide inside this fixed width.
    setFixedWidth(124);

    connect(m_imdb, &QPushButton::clicked, this, [this] {
        // Does nothing when no row is current, as with an empty cast.
        if (const MovieDetails::Actor *a = selectedActor())
            emit actorPageRequested(a->personId);
    });
    // A double click on a row acts like the IMDb button.
    connect(m_list, &QListWidget::itemDoubleClicked, m_imdb, &QPushButton::click);
    connect(m_starsIn, &QPushButton::clicked, this, [this] {
        if (const MovieDetails::Actor *a = selectedActor()) {
            emit starsInRequested(a->name);
            // The focus goes back to the list after the request, so the arrow keys keep moving
            // through the cast.
            m_list->setFocus();
        }
    });
    // The sidebar starts empty and disabled until showCast fills it.
    clear();
}

void ActorSidebar::clear()
{
    m_actors.clear();
    m_list->clear();
    m_list->setEnabled(false);
    m_imdb->setEnabled(false);
    m_starsIn->setEnabled(false);
}

void ActorSidebar::showCast(const QVector<MovieDetails::Actor> &actors)
{
    // Repaints are held back while the whole list is rebuilt, and resumed only after the
    // highlights are set.
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    // m_actors keeps the order of the items, so list row i is m_actors[i].
    m_actors = actors;
    for (const MovieDetails::Actor &a : actors) {
        auto *item = new QListWidgetItem(a.sidebarText(), m_list);
        // The hint is the full name, with the character on a second line when there is one.
        item->setToolTip(a.hasCharacter ? a.name + u'\n' + a.character : a.name);
        // Each row's font size is worked out once here from its text and the list font so that it
        // fits TextWidth; the delegate reads it back from FontSizeRole.
        item->setData(ActorRowDelegate::FontSizeRole,
                      MovieDetails::sidebarFontSize(a.sidebarText(), m_list->font(), TextWidth));
        // The photo is pictures/actors/<personId>.jpg under the data folder. An actor without an
        // id or without that file gets no photo, and a file that does not load as JPEG is skipped.
        const QString photo = QDir(m_dataFolder).filePath(QStringLiteral("pictures/actors/") + a.personId
                                                          + QStringLiteral(".jpg"));
        if (!a.personId.isEmpty() && QFile::exists(photo)) {
            const QPixmap pm(photo, "jpg");
            if (!pm.isNull())
                item->setData(ActorRowDelegate::PhotoRole, pm);
        }
    }
    // The new rows take the highlights of the people filter as it currently stands.
    setHighlight(m_people->text());
    m_list->setUpdatesEnabled(true);
    const bool any = !actors.isEmpty();
    m_list->setEnabled(any);
    m_imdb->setEnabled(any);
    m_starsIn->setEnabled(any);
    // The first actor becomes current, so the buttons act on a row right away.
    if (any)
        m_list->setCurrentRow(0);
}

void ActorSidebar::setHighlight(const QString &peopleFilter)
{
    m_highlightNames.clear();
    // Splits at commas, trims each name and drops the empty ones: "Tom, , ann " gives "Tom" and
    // "ann".
    for (const QString &n : peopleFilter.split(u','))
        if (!n.trimmed().isEmpty())
            m_highlightNames << n.trimmed();
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem *item = m_list->item(i);
        bool hit = false;
        for (const QString &n : m_highlightNames)
            hit = hit || item->text().contains(n, Qt::CaseInsensitive);
        item->setData(ActorRowDelegate::HighlightRole, hit);
    }
}

bool ActorSidebar::isHighlighted(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    // A row that does not exist gives false, because item() returns null for it.
    return item && item->data(ActorRowDelegate::HighlightRole).toBool();
}

int ActorSidebar::rowCount() const { return m_list->count(); }

int ActorSidebar::rowFontSize(int row) const
{
    const QListWidgetItem *item = m_list->item(row);
    // A row that does not exist gives 0.
    return item ? item->data(ActorRowDelegate::FontSizeRole).toInt() : 0;
}

const MovieDetails::Actor *ActorSidebar::selectedActor() const
{
    const int row = m_list->currentRow();
    // Returns null when nothing is current (currentRow is -1) or the row lies beyond m_actors.
    return row >= 0 && row < m_actors.size() ? &m_actors[row] : nullptr;
}

bool ActorSidebar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Select All is swallowed, so the list never selects every row.
        if (key->matches(QKeySequence::SelectAll))
            return true;
        // Return or Enter opens the current actor's page, the same as a double click.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            m_imdb->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

ActorRowDelegate::ActorRowDelegate(ActorSidebar *sidebar) : QStyledItemDelegate(sidebar), m_sidebar(sidebar) {}

namespace {

// The wrapped lines of one row: the name's lines first, then the character's lines, which are
// empty when the text has no carriage return.
struct RowLines
{
    QStringList name;
    QStringList character;
};

RowLines linesOf(const QModelIndex &index, const QFont &font)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    // The item text holds the name and the character, separated by a carriage return; without one,
    // the whole text is the name.
    const int br = text.indexOf(u'\r');
    RowLines lines;
    lines.name = MovieDetails::wrapWords(br < 0 ? text : text.left(br), font, ActorSidebar::TextWidth);
    if (br >= 0)
        lines.character = MovieDetails::wrapWords(text.mid(br + 1), font, ActorSidebar::TextWidth);
    return lines;
}

} // namespace

QSize ActorRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The font size is at least 1, so a row without FontSizeRole (which reads as 0) still gets a
    // valid font.
    const QFont font = rowFont(option.font, qMax(1, index.data(FontSizeRole).toInt()));
    const RowLines lines = linesOf(index, font);
    const int lineCount = int(lines.name.size() + lines.character.size());
    // The height is 2 pixels above, one LineStep of 14 per line (at least one line) and 5 below. A
    // two-line name with a one-line character gives 2 + 3*14 + 5 = 49, and a photo adds its height
    // plus 2.
    int height = 2 + qMax(1, lineCount) * ActorSidebar::LineStep + 5;
    const QPixmap photo = index.data(PhotoRole).value<QPixmap>();
    if (!photo.isNull())
        height += photo.height() + 2;
    // The width is fixed at TextWidth + 6 = 104, the same width the photo is centred in by paint.
    return QSize(ActorSidebar::TextWidth + 6, height);
}

void ActorRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The style draws only the background and the selection; the text is cleared so that the lines
    // drawn below are not painted twice.
    opt.text.clear();
    QStyle *style = opt.widget ? opt.widget->style() : nullptr;
    if (style)
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const bool highlighted = index.data(HighlightRole).toBool();
    const QFont font = rowFont(option.font, qMax(1, index.data(FontSizeRole).toInt()));
    const RowLines lines = linesOf(index, font);
    // The painter is saved because the font and pen are changed for this row only.
    painter->save();
    painter->setFont(font);
    const QFontMetrics fm(font);
    // Lines start 2 pixels below the row's top and 3 from its left, matching the 2-pixel top
    // margin that sizeHint counts.
    int y = option.rect.top() + 2;
    // Name lines are black, or red when the row is highlighted; character lines are blue, or
    // magenta when highlighted.
    painter->setPen(highlighted ? QColor(Qt::red) : QColor(Qt::black));
    for (const QString &l : lines.name) {
        painter->drawText(option.rect.left() + 3, y + fm.ascent(), l);
        y += ActorSidebar::LineStep;
    }
    painter->setPen(highlighted ? QColor(Qt::magenta) : QColor(Qt::blue));
    for (const QString &l : lines.character) {
        painter->drawText(option.rect.left() + 3, y + fm.ascent(), l);
        y += ActorSidebar::LineStep;
    }
    const QPixmap photo = index.data(PhotoRole).value<QPixmap>();
    if (!photo.isNull()) {
        // The photo is centred in 104 pixels: a 60-pixel-wide photo starts ceil(44 / 2) = 22
        // pixels in, 2 pixels below the last text line.
        const int x = option.rect.left() + int(std::ceil((104 - photo.width()) / 2.0));
        painter->drawPixmap(x, y + 2, photo);
    }
    painter->restore();
    Q_UNUSED(m_sidebar);
}
