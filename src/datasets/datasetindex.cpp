/*
 * Reads the title index from an SQLite file through a connection of its own, opened read-only and
 * refused unless its meta table carries the expected format value. SearchQuery::parse splits the
 * searched text into an exact id, a year and key words. search tries that exact id first, then the
 * whole key through its hash, then full-text matches over the key words. It keeps the best key per
 * title, ranks titles by year, match quality, popularity and id, and only then loads their display
 * texts. movie and akas read one title's details, and info opens a temporary index only to report
 * on it.
 */
#include "datasetindex.h"

#include "datasettext.h"
#include "indexschema.h"

#include "model/datafolder.h"

#include <QDate>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <algorithm>

namespace datasets {

namespace {

// Row caps for the full-text and whole-key queries. Both order by key id, whose high bits are its
// popularity part (see the sort in search), so a cap keeps the most voted keys.
constexpr int FullTextLimit = 300;
constexpr int ExactLimit = 300;

// Match grades, higher is better; consider and the sort compare these numbers directly.
enum Quality { Partial = 0, AllWords = 1, Start = 2, Whole = 3 };

// Wraps a word in double quotes, doubling any quote inside, so the full-text MATCH reads it as one
// literal string rather than as query syntax.
QString quoted(const QString &word)
{
    QString w = word;
    w.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + w + QLatin1Char('"');
}

// Reads the meta table of an open connection.
QHash<QString, QString> readMeta(const QSqlDatabase &db)
{
    // A failed query, such as one with no meta table, yields an empty hash rather than an error;
    // callers then read every key as an empty string.
    QHash<QString, QString> meta;
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT key, value FROM meta")))
        while (q.next())
            meta.insert(q.value(0).toString(), q.value(1).toString());
    return meta;
}

} // namespace

SearchQuery SearchQuery::parse(const QString &text)
{
    SearchQuery query;
    // Matches "tt" followed by 7 to 9 digits, with no letter or digit glued before it and no digit
    // after it, so "xtt0111161" and "tt01111610000" give no id; the option makes both the class
    // and "tt" ignore case.
    static const QRegularExpression idPattern(QStringLiteral("(?:^|[^a-z0-9])tt(\\d{7,9})(?![0-9])"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = idPattern.match(text);
    if (m.hasMatch())
        query.exactId = m.captured(1).toLongLong();

    // The words come from the same searchKey the titles were indexed by, so case, diacritics and
    // punctuation do not matter.
    query.words = keyWords(searchKey(text));
    const int lastYear = QDate::currentDate().year() + 1;
    // Scans from the last word back and stops at index 1, so the first word is never the year
    // ("1917" stays a title) and the last year-like word wins. For "the matrix 1999 1080p",
    // "1080p" is skipped for its length, 1999 becomes the year and the words become "the matrix";
    // "1080" alone would fail the range check.
    for (qsizetype i = query.words.size() - 1; i >= 1; --i) {
        const QString &w = query.words.at(i);
        if (w.size() != 4)
            continue;
        bool ok = false;
        const int year = w.toInt(&ok);
        if (ok && year >= 1870 && year <= lastYear) {
            query.year = year;
            query.words = query.words.mid(0, i);
            break;
        }
    }
    return query;
}

QString DatasetIndex::defaultPath()
{
    return DataFolder::filePath(QStringLiteral("datasets.sqlite"));
}

IndexInfo DatasetIndex::info(const QString &path)
{
    IndexInfo info;
    info.path = path;
    const QFileInfo file(path);
    // A missing file returns at once with exists false and the other fields empty.
    info.exists = file.isFile();
    if (!info.exists)
        return info;
    info.bytes = file.size();
    // Opening runs the same format check as any reader; on failure only the error is reported,
    // next to the size already read.
    DatasetIndex index(path);
    if (!index.isOpen()) {
        info.error = index.error();
        return info;
    }
    const QHash<QString, QString> meta = readMeta(QSqlDatabase::database(index.m_connection, false));
    // Missing meta keys give an invalid date and zero counts rather than an error.
    info.imported = QDateTime::fromString(meta.value(QStringLiteral("imported")), Qt::ISODate);
    info.dataDate = QDateTime::fromString(meta.value(QStringLiteral("data_date")), Qt::ISODate);
    info.titles = meta.value(QStringLiteral("titles")).toLongLong();
    info.akas = meta.value(QStringLiteral("akas")).toLongLong();
    info.cast = meta.value(QStringLiteral("cast")).toLongLong();
    info.names = meta.value(QStringLiteral("names")).toLongLong();
    return info;
}

// The UUID makes each connection name unique, so several indexes, one per thread, never share or
// replace one another's entry in Qt's connection registry.
DatasetIndex::DatasetIndex(const QString &path)
    : m_connection(QStringLiteral("datasets-index-") + QUuid::createUuid().toString())
{
    // Without the file nothing is opened: m_open stays false, and every query method returns an
    // empty result.
    if (!QFileInfo(path).isFile()) {
        m_error = QStringLiteral("The datasets index has not been imported yet.");
        return;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    if (!db.isValid()) {
        m_error = QStringLiteral("The SQLite driver of Qt SQL is missing (package libqt6sql6-sqlite).");
        return;
    }
    db.setDatabaseName(path);
    // Opened read-only, so no query in this class can change the index.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        m_error = QStringLiteral("The datasets index cannot be opened: %1").arg(db.lastError().text());
        return;
    }
    const QHash<QString, QString> meta = readMeta(db);
    // A file without the expected format value is refused, so the queries below can rely on the
    // schema's tables and columns.
    if (meta.value(QStringLiteral("format")).toInt() != schema::Format) {
        m_error = QStringLiteral("The file %1 is not a datasets index of this program; import the "
                                 "datasets again.").arg(path);
        db.close();
        return;
    }
    // Reached only when every check passed; each query method tests m_open first.
    m_open = true;
}

DatasetIndex::~DatasetIndex()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    // contains is false when the constructor stopped before addDatabase, so nothing is removed
    // then.
    if (QSqlDatabase::contains(m_connection))
        QSqlDatabase::removeDatabase(m_connection);
}

bool DatasetIndex::Movie::isSeries() const
{
    return schema::isSeries(type);
}

QList<DatasetIndex::Found> DatasetIndex::search(const QString &text, int limit, bool *exact)
{
    if (exact)
        *exact = false;
    QList<Found> found;
    if (!m_open)
        return found;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const SearchQuery query = SearchQuery::parse(text);

    // These statements are prepared once and rerun for each result; finish releases each statement
    // between runs.
    QSqlQuery director(db);
    director.prepare(QStringLiteral("SELECT n.name FROM directors d JOIN names n ON n.id = d.name "
                                    "WHERE d.title = ? ORDER BY d.ordering LIMIT 1"));
    QSqlQuery title(db);
    title.prepare(QStringLiteral("SELECT year, title FROM titles WHERE id = ?"));
    // Fills in only the first director by ordering, and leaves director empty when the title has
    // none.
    const auto describe = [&](Found &f) {
        director.bindValue(0, f.id);
        if (director.exec() && director.next())
            f.director = director.value(0).toString();
        director.finish();
    };

    // An id that is not in the index falls through to the word search, where its text counts as an
    // ordinary word.
    if (query.exactId > 0) {
        title.bindValue(0, query.exactId);
        if (title.exec() && title.next()) {
            Found f;
            f.id = query.exactId;
            f.year = title.value(0).toInt();
            f.title = title.value(1).toString();
            title.finish();
            describe(f);
            found << f;
            if (exact)
                *exact = true;
            return found;
        }
        title.finish();
    }
    if (query.words.isEmpty())
        return found;

    // Every title that matched, with its best key.
    struct Hit
    {
        qint64 keyId;
        int quality;
        qint64 source;  // where the matching title's text is (search_keys.source)
        int year;       // 0: unknown
    };
    QHash<qint64, Hit> hits;
    // Keeps one Hit per title. A better quality replaces it, and at equal quality the smaller key
    // id wins, so the result does not depend on row order.
    const auto consider = [&](qint64 keyId, int quality, qint64 source, int year) {
        const qint64 t = schema::titleOfKey(keyId);
        auto it = hits.find(t);
        if (it == hits.end())
            hits.insert(t, Hit{keyId, quality, source, year});
        else if (quality > it->quality || (quality == it->quality && keyId < it->keyId))
            *it = Hit{keyId, quality, source, year};
    };

    // The whole key is matched by its hash and by the text itself, which rules out a hash
    // collision. The hash is taken over the key's UTF-8 bytes, as keyHash expects.
    const QString key = query.words.join(QLatin1Char(' '));
    const QByteArray keyBytes = key.toUtf8();
    QSqlQuery whole(db);
    whole.prepare(QStringLiteral("SELECT id, source, year FROM search_keys WHERE hash = ? AND key = ? "
                                 "ORDER BY id LIMIT %1").arg(ExactLimit));
    whole.bindValue(0, keyHash(std::string_view(keyBytes.constData(), size_t(keyBytes.size()))));
    whole.bindValue(1, key);
    if (whole.exec())
        while (whole.next())
            consider(whole.value(0).toLongLong(), Whole, whole.value(1).toLongLong(), whole.value(2).toInt());

    QSqlQuery words(db);
    // The full-text table keeps no text of its own: the key comes from the keys table.
    words.prepare(QStringLiteral("SELECT k.id, k.key, k.source, k.year FROM search JOIN search_keys k "
                                 "ON k.id = search.rowid WHERE search MATCH ? "
                                 "ORDER BY search.rowid LIMIT %1").arg(FullTextLimit));
    // Words that a file name adds after the title ("extended", "cz dabing") find nothing with
    // the rest: they are dropped from the end until something matches.
    for (qsizetype n = query.words.size(); n >= 1 && hits.isEmpty(); --n) {
        QStringList terms;
        for (qsizetype i = 0; i < n; ++i)
            terms << quoted(query.words.at(i));
        words.bindValue(0, terms.join(QLatin1Char(' ')));
        // A failed MATCH stops the fallback and leaves hits as it is.
        if (!words.exec())
            break;
        const QString prefix = key + QLatin1Char(' ');
        while (words.next()) {
            const QString k = words.value(1).toString();
            // Quality is graded only on the pass with all the words; on shorter passes every match
            // is Partial. With the key "the matrix", "the matrix" is Whole, "the matrix reloaded"
            // is Start and "matrix the" is AllWords.
            int quality = Partial;
            if (n == query.words.size())
                quality = k == key ? Whole : (k.startsWith(prefix) ? Start : AllWords);
            consider(words.value(0).toLongLong(), quality, words.value(2).toLongLong(), words.value(3).toInt());
        }
        words.finish();
    }

    QList<qint64> order = hits.keys();
    // Gives 2 for the asked year, 1 for a year off by one, and 0 otherwise or when either year is
    // unknown. Asking for 1999 puts a 1999 title before a 1998 one, and that one before a 2005
    // one, whatever their match quality.
    const auto yearScore = [&](const Hit &h) {
        if (query.year <= 0 || h.year <= 0)
            return 0;
        const int d = qAbs(h.year - query.year);
        return d == 0 ? 2 : (d == 1 ? 1 : 0);
    };
    // Sorts by year score, then quality, then popularity, and last by title id, so no two titles
    // tie and the order is the same on every run.
    std::sort(order.begin(), order.end(), [&](qint64 a, qint64 b) {
        const Hit &ha = hits[a];
        const Hit &hb = hits[b];
        const int ya = yearScore(ha), yb = yearScore(hb);
        if (ya != yb)
            return ya > yb;
        if (ha.quality != hb.quality)
            return ha.quality > hb.quality;
        // The popularity part of a key id: smaller means more votes.
        const qint64 pa = ha.keyId >> (schema::TitleBits + schema::KeyNumberBits);
        const qint64 pb = hb.keyId >> (schema::TitleBits + schema::KeyNumberBits);
        if (pa != pb)
            return pa < pb;
        return a < b;
    });
    // Texts are loaded only for the titles kept after the cut.
    if (order.size() > limit)
        order.resize(limit);
    QSqlQuery aka(db);
    aka.prepare(QStringLiteral("SELECT text FROM akas WHERE title = ? AND ordering = ?"));
    QSqlQuery titleTexts(db);
    titleTexts.prepare(QStringLiteral("SELECT year, title, original FROM titles WHERE id = ?"));
    for (const qint64 id : order) {
        const Hit &hit = hits[id];
        Found f;
        f.id = id;
        titleTexts.bindValue(0, id);
        if (titleTexts.exec() && titleTexts.next()) {
            f.year = titleTexts.value(0).toInt();
            // The source picks the text the title matched by: the original column for
            // OriginalSource, otherwise the primary title.
            f.title = titleTexts.value(hit.source == schema::OriginalSource ? 2 : 1).toString();
        }
        titleTexts.finish();
        // A positive source is taken as an aka ordering. That aka's text replaces the title unless
        // it is null, in which case the primary or original text stays.
        if (hit.source > 0) {
            aka.bindValue(0, id);
            aka.bindValue(1, hit.source);
            if (aka.exec() && aka.next() && !aka.value(0).isNull())
                f.title = aka.value(0).toString();
            aka.finish();
        }
        describe(f);
        found << f;
    }
    return found;
}

// A title that is not in the index, or a failed query, gives nullopt. The regional title and the
// people are read afterwards and stay empty when their queries fail.
std::optional<DatasetIndex::Movie> DatasetIndex::movie(qint64 id, const QString &region)
{
    if (!m_open)
        return std::nullopt;
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT type, title, original, year, minutes, genres, rating, votes "
                             "FROM titles WHERE id = ?"));
    q.bindValue(0, id);
    if (!q.exec() || !q.next())
        return std::nullopt;
    Movie m;
    m.id = id;
    m.type = q.value(0).toInt();
    m.title = q.value(1).toString();
    m.original = q.value(2).toString();
    // NULL columns map to the Movie defaults: year 0, minutes and rating -1.
    m.year = q.value(3).isNull() ? 0 : q.value(3).toInt();
    m.minutes = q.value(4).isNull() ? -1 : q.value(4).toInt();
    m.genres = q.value(5).toString();
    m.rating = q.value(6).isNull() ? -1 : q.value(6).toInt();
    m.votes = q.value(7).toLongLong();
    q.finish();

    if (!region.isEmpty()) {
        // The title the datasets show in that region first, else its first title there.
        q.prepare(QStringLiteral("SELECT COALESCE(a.text, t.title) FROM akas a JOIN titles t ON t.id = a.title "
                                 "WHERE a.title = ? AND a.region = ? ORDER BY a.display DESC, a.ordering LIMIT 1"));
        q.bindValue(0, id);
        // The region is compared upper-case, so "cz" finds the same row as "CZ"; COALESCE makes an
        // aka row without text yield the primary title.
        q.bindValue(1, region.toUpper());
        if (q.exec() && q.next())
            m.regionalTitle = q.value(0).toString();
        q.finish();
    }
    q.prepare(QStringLiteral("SELECT n.name FROM directors d JOIN names n ON n.id = d.name "
                             "WHERE d.title = ? ORDER BY d.ordering"));
    q.bindValue(0, id);
    if (q.exec())
        while (q.next())
            m.directors << q.value(0).toString();
    q.finish();
    // Each cast row carries the person's id, name and joined characters text; the rows come in
    // billing order.
    q.prepare(QStringLiteral("SELECT c.name, n.name, c.characters FROM cast c "
                             "JOIN names n ON n.id = c.name WHERE c.title = ? ORDER BY c.ordering"));
    q.bindValue(0, id);
    if (q.exec())
        while (q.next())
            m.cast << CastMember{q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString()};
    return m;
}

// An aka row without text stands for the primary title through COALESCE. An empty list means no
// akas, a closed index or a failed query.
QList<DatasetIndex::Aka> DatasetIndex::akas(qint64 id)
{
    QList<Aka> list;
    if (!m_open)
        return list;
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT COALESCE(a.text, t.title), a.region FROM akas a "
                             "JOIN titles t ON t.id = a.title WHERE a.title = ? ORDER BY a.ordering"));
    q.bindValue(0, id);
    if (q.exec())
        while (q.next())
            list << Aka{q.value(0).toString(), q.value(1).toString()};
    return list;
}

} // namespace datasets
