/*
 * Builds and fills the movie detail area: title, poster, cast line, storyline, note, files
 * drop-down and action buttons. showMovie reads one row of the MovieTable into these widgets.
 * clear empties and disables them, and enableControls turns the storyline, note and IMDb button
 * back on. m_filling is set around both showMovie and clear, so changing the note's text from code
 * does not emit noteEdited; only the user's typing does. setSidebarShown decides whether the cast
 * appears in the cast line here or is left to the actor sidebar.
 */
#include "detailpanel.h"

#include "browse/moviedetails.h"
#include "model/settings.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>

DetailPanel::DetailPanel(const Settings &settings, const QString &dataFolder, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_dataFolder(dataFolder)
{
    // The title is bold, 1.35 times the normal size, and can be selected with the mouse for
    // copying.
    m_title = new QLabel(this);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.35);
    m_title->setFont(titleFont);
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);

    m_poster = new QLabel(this);
    // The poster box is fixed at 128 x 180; showMovie scales the image to MovieDetails::posterSize
    // before setting it.
    m_poster->setFixedSize(128, 180);
    m_poster->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_castCaption = new QLabel(QStringLiteral("Stars:"), this);
    QFont bold = m_castCaption->font();
    bold.setBold(true);
    m_castCaption->setFont(bold);
    m_cast = new QLabel(this);
    // The cast line never wraps; castLine is given castLineWidth to decide how many actors fit on
    // it.
    m_cast->setWordWrap(false);
    m_cast->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_storyline = new QPlainTextEdit(this);
    m_storyline->setReadOnly(true);
    m_storyline->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_storyline->setAccessibleName(QStringLiteral("Storyline"));

    m_imdb = new QPushButton(QStringLiteral("IMDb"), this);
    m_imdb->setToolTip(QStringLiteral("Opens the movie on the IMDb web site"));
    m_noteCaption = new QLabel(QStringLiteral("Note:"), this);
    m_note = new QLineEdit(this);
    m_files = new QComboBox(this);
    m_files->setToolTip(QStringLiteral("Files with the selected movie"));
    // The caption "Note:" is not the field's sibling (the splitter holds the field), so the
    // names are given here; the files drop-down has no caption at all.
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_files->setAccessibleName(QStringLiteral("Files"));
    m_files->view()->setAccessibleName(QStringLiteral("Files"));
    m_noteSplitter = new QSplitter(Qt::Horizontal, this);
    m_noteSplitter->addWidget(m_note);
    m_noteSplitter->addWidget(m_files);
    // Neither the note nor the files box can be collapsed to nothing, and the two share extra
    // width equally.
    m_noteSplitter->setChildrenCollapsible(false);
    m_noteSplitter->setStretchFactor(0, 1);
    m_noteSplitter->setStretchFactor(1, 1);
    m_addFile = new QPushButton(QStringLiteral("Add a &file"), this);
    m_addFile->setToolTip(QStringLiteral("Opens a window to add a file to the movie"));
    m_play = new QPushButton(QStringLiteral("Play"), this);
    m_play->setToolTip(QStringLiteral("Plays movie"));
    // These buttons take no focus, so clicking them leaves the focus where it was.
    for (QPushButton *b : {m_imdb, m_addFile, m_play})
        b->setFocusPolicy(Qt::NoFocus);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    grid->addWidget(m_title, 0, 0, 1, 3);
    // The poster spans the cast row and the storyline row; below the cast line, the storyline
    // takes columns 1 and 2.
    grid->addWidget(m_poster, 1, 0, 2, 1, Qt::AlignTop);
    grid->addWidget(m_castCaption, 1, 1, Qt::AlignTop);
    grid->addWidget(m_cast, 1, 2);
    grid->addWidget(m_storyline, 2, 1, 1, 2);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    bottom->addWidget(m_imdb);
    bottom->addWidget(m_noteCaption);
    bottom->addWidget(m_noteSplitter, 1);
    bottom->addWidget(m_addFile);
    bottom->addWidget(m_play);
    grid->addLayout(bottom, 3, 0, 1, 3);
    // Column 2 (the cast line) and row 2 (the storyline) take all the extra space.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);

    connect(m_note, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_note->setToolTip(text);
        // Only the user's typing is reported, because showMovie and clear set m_filling while they
        // change the text.
        if (!m_filling)
            emit noteEdited(text);
    });
    // The sidebar setting decides at start whether the cast line or the sidebar shows the cast.
    setSidebarShown(settings.actorsWithPhotos);
    clear();
}

// Extra panel width goes to the line: a panel 1044 px wide gives 775 + 100 = 875 px, and a panel
// narrower than 944 gives less than 775.
int DetailPanel::castLineWidth() const
{
    // The panel is 944 px wide at the design size, its cast line 775; extra width goes to the line.
    return 775 + width() - 944;
}

void DetailPanel::setSidebarShown(bool shown)
{
    m_sidebarShown = shown;
    m_cast->setVisible(!shown);
    // The caption shows only together with the cast line, and only while the panel is in use
    // (clear disables the storyline).
    m_castCaption->setVisible(!shown && m_storyline->isEnabled());
}

void DetailPanel::showMovie(const MovieTable &table, int row)
{
    m_filling = true;
    m_title->setText(table.cell(ColTitle, row));

    // With no actors the line empties. While the sidebar is shown the line keeps its old text,
    // because it is hidden anyway.
    const QVector<MovieDetails::Actor> actors = MovieDetails::parseCast(table.cell(ColCast, row));
    if (actors.isEmpty()) {
        m_cast->clear();
        m_cast->setToolTip(QString());
    } else if (!m_sidebarShown) {
        const MovieDetails::CastLine line = MovieDetails::castLine(actors, castLineWidth());
        m_cast->setText(line.text);
        m_cast->setToolTip(line.hint);
    }
    // Unlike setSidebarShown, this does not look at the storyline's state, because a movie is
    // being shown.
    m_castCaption->setVisible(!m_sidebarShown);

    m_storyline->setPlainText(table.cell(ColStoryline, row));
    m_note->setText(table.cell(ColNote, row));
    m_note->setToolTip(m_note->text());
    m_noteCaption->show();

    // The entries depend on the show-path and show-size settings. With no entries the box is
    // disabled and keeps its generic hint; otherwise the hint lists every entry on its own line.
    const QStringList entries = MovieDetails::filesBoxEntries(table.cell(ColFiles, row),
                                                             m_settings.showPath, m_settings.showSize);
    m_files->clear();
    m_files->addItems(entries);
    m_files->setToolTip(entries.isEmpty() ? QStringLiteral("Files with the selected movie")
                                          : entries.join(u'\n'));
    m_files->setEnabled(!entries.isEmpty());
    if (!entries.isEmpty())
        m_files->setCurrentIndex(0);

    // The poster is pictures/<imdb id>.jpg under the data folder; an empty id, a missing file or a
    // failed read leaves the image null, and the poster is hidden.
    const QString posterPath =
        QDir(m_dataFolder).filePath(QStringLiteral("pictures/") + table.cell(ColImdbId, row) + QStringLiteral(".jpg"));
    QImage image;
    if (!table.cell(ColImdbId, row).isEmpty() && QFile::exists(posterPath)) {
        QImageReader reader(posterPath, "jpg");
        image = reader.read();
    }
    if (image.isNull()) {
        m_poster->clear();
        m_poster->hide();
    } else {
        const QSize size = MovieDetails::posterSize(image.size());
        // An image already at the target size is used as it is. Any other image is converted to
        // RGB888 and scaled smoothly to exactly that size; aspect ratio is ignored because
        // posterSize has already chosen the size.
        if (size != image.size())
            image = image.convertToFormat(QImage::Format_RGB888)
                        .scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_poster->setPixmap(QPixmap::fromImage(image));
        m_poster->show();
    }
    m_filling = false;
}

void DetailPanel::enableControls()
{
    // The files box and the Add a file and Play buttons are not enabled here.
    m_noteCaption->show();
    m_castCaption->setVisible(!m_sidebarShown);
    m_storyline->setEnabled(true);
    m_note->setEnabled(true);
    m_imdb->setEnabled(true);
}

void DetailPanel::clear()
{
    // Set so that emptying the note does not emit noteEdited.
    m_filling = true;
    m_title->clear();
    m_cast->clear();
    m_cast->setToolTip(QString());
    m_storyline->clear();
    m_note->clear();
    m_note->setToolTip(QString());
    m_files->clear();
    m_files->setToolTip(QStringLiteral("Files with the selected movie"));
    m_poster->clear();
    m_poster->hide();
    m_castCaption->hide();
    m_noteCaption->hide();
    m_storyline->setEnabled(false);
    m_note->setEnabled(false);
    m_files->setEnabled(false);
    for (QPushButton *b : {m_imdb, m_addFile, m_play})
        b->setEnabled(false);
    m_filling = false;
}
