#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace datasets {

// What a title search is asked: an exact title id ("tt0111161" anywhere in the text), the year
// (a four-digit number from 1870 to next year that is not the whole text), and the words of the
// title before the year (release words after a year, "1080p", "x264", are left out).
struct SearchQuery
{
    qint64 exactId = 0;
    int year = 0;
    QStringList words;  // as search keys

    static SearchQuery parse(const QString &text);
};

// Where the index stands: shown in the settings window and by "datasets info".
struct IndexInfo
{
    bool exists = false;
    QString path;
    qint64 bytes = 0;
    QDateTime imported;  // when the import finished
    QDateTime dataDate;  // the newest of the imported files
    qint64 titles = 0;
    qint64 akas = 0;
    qint64 cast = 0;
    qint64 names = 0;
    QString error;       // the file is there but cannot be read as an index
};

// The index that an import built (DatasetImport), read-only. One object per thread: it opens
// its own connection on the thread that makes it and must be used and destroyed there.
class DatasetIndex
{
public:
    // "datasets.sqlite" in the data folder.
    static QString defaultPath();
    static IndexInfo info(const QString &path);

    explicit DatasetIndex(const QString &path);
    ~DatasetIndex();
    DatasetIndex(const DatasetIndex &) = delete;
    DatasetIndex &operator=(const DatasetIndex &) = delete;

    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }

    // One found title.
    struct Found
    {
        qint64 id = 0;
        QString title;     // the title that matched best (primary, original or alternative)
        int year = 0;      // 0: unknown
        QString director;  // the first one, or empty
        bool operator==(const Found &) const = default;
    };
    // Titles matching the text ignoring case and diacritics through any of their titles, best
    // first: the year of the text first when it names one, then how well a title matches (the
    // whole title, the title's start, all its words), then the number of votes. An exact id
    // finds that title alone (*exact is set then).
    QList<Found> search(const QString &text, int limit = 20, bool *exact = nullptr);

    struct CastMember
    {
        qint64 person = 0;
        QString name;
        QString characters;  // "A / B" for several, empty for none
    };
    struct Movie
    {
        qint64 id = 0;
        int type = 0;
        QString title;          // primary title
        QString original;       // original title
        QString regionalTitle;  // the alternative title of the region asked for, or empty
        int year = 0;
        int minutes = -1;       // -1: unknown
        QString genres;         // "Drama, Crime"
        int rating = -1;        // times ten; -1: no rating
        qint64 votes = 0;
        QStringList directors;
        QList<CastMember> cast;  // billing order
        bool isSeries() const;
    };
    // The title with its people; region: the two-letter code of the preferred title ("CZ").
    std::optional<Movie> movie(qint64 id, const QString &region = QString());

    struct Aka
    {
        QString title;
        QString region;  // empty when the aka names none
    };
    // Every alternative title of the title, in the datasets' order.
    QList<Aka> akas(qint64 id);

private:
    QString m_connection;
    bool m_open = false;
    QString m_error;
};

} // namespace datasets
