/*
 * Builds a SQLite index from six gzipped tab-separated dataset files in one folder.
 * DatasetImport::run opens a fresh ".importing" database through Qt's SQLite driver, takes its raw
 * sqlite3 handle and hands it to a Builder, then renames the finished file over the index path.
 * Builder::build reads the files in a fixed order, one transaction each: ratings are held in
 * memory, basics keeps titles of the kept types and joins their ratings, akas, crew and principals
 * keep only rows of kept titles, and names keeps only people met in crew or principals. Search
 * keys go to an attached staging database and are copied into search_keys sorted by id before the
 * full-text index is built over them. Cancelling is seen between lines and, inside long
 * statements, by a SQLite progress handler.
 */
#include "datasetimport.h"

#include "datasettext.h"
#include "gziplines.h"
#include "indexschema.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace datasets {

namespace {

using schema::TitleType;

// The file's name in the folder, the number of tab-separated fields every data line must have, and
// the exact first line it must start with.
struct FileSpec
{
    const char *name;
    int fields;
    const char *header;
};

const FileSpec RatingsFile{"title.ratings.tsv.gz", 3, "tconst\taverageRating\tnumVotes"};
const FileSpec BasicsFile{"title.basics.tsv.gz", 9,
                          "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\t"
                          "endYear\truntimeMinutes\tgenres"};
const FileSpec AkasFile{"title.akas.tsv.gz", 8,
                        "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\t"
                        "isOriginalTitle"};
const FileSpec CrewFile{"title.crew.tsv.gz", 3, "tconst\tdirectors\twriters"};
const FileSpec PrincipalsFile{"title.principals.tsv.gz", 6,
                              "tconst\tordering\tnconst\tcategory\tjob\tcharacters"};
const FileSpec NamesFile{"name.basics.tsv.gz", 6,
                         "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\t"
                         "knownForTitles"};

// The order used to check that all files exist, to sum their sizes for progress and to list them
// in datasetFileNames.
const std::array<const FileSpec *, 6> Files{&RatingsFile, &BasicsFile, &AkasFile, &CrewFile,
                                            &PrincipalsFile, &NamesFile};

// The widest file, title.basics, has 9 fields; split uses this as the size of its array.
constexpr int MaxFields = 9;
using Fields = std::array<std::string_view, MaxFields>;

// Maps a titleType text to its TitleType value; 0 means the title is skipped, which readBasics
// tests for.
int typeOf(std::string_view t)
{
    if (t == "movie") return int(TitleType::Movie);
    if (t == "tvMovie") return int(TitleType::TvMovie);
    if (t == "tvSeries") return int(TitleType::TvSeries);
    if (t == "tvMiniSeries") return int(TitleType::TvMiniSeries);
    if (t == "video") return int(TitleType::Video);
    if (t == "short") return int(TitleType::Short);
    if (t == "tvShort") return int(TitleType::TvShort);
    return 0;  // episodes, games, specials, pilots: not kept
}

// Splits a line at its tabs; the number of fields found (more than MaxFields counts as
// MaxFields + 1).
int split(std::string_view line, Fields &fields)
{
    int count = 0;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        // Checked before storing, so a surplus field is never written: 8 tabs give 9 fields and
        // return 9, while 9 tabs store 9 fields and return 10 on the next pass. A trailing tab
        // gives a last empty field.
        if (count == MaxFields)
            return MaxFields + 1;
        if (tab == std::string_view::npos) {
            fields[size_t(count++)] = line.substr(start);
            return count;
        }
        fields[size_t(count++)] = line.substr(start, tab - start);
        start = tab + 1;
    }
}

// Owns one prepared statement and finalizes it on destruction; if preparing fails, valid() is
// false and the builder reports a database error.
class Statement
{
public:
    Statement(sqlite3 *db, const char *sql)
    {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            m_stmt = nullptr;
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool valid() const { return m_stmt != nullptr; }
    void bind(int i, qint64 v) { sqlite3_bind_int64(m_stmt, i, v); }
    // A negative value stands for "absent" and is stored as NULL; readBasics passes parsed numbers
    // and -1 for a title without rating.
    void bindOrNull(int i, qint64 v)
    {
        if (v < 0)
            sqlite3_bind_null(m_stmt, i);
        else
            sqlite3_bind_int64(m_stmt, i, v);
    }
    void bindNull(int i) { sqlite3_bind_null(m_stmt, i); }
    void bind(int i, std::string_view s)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the view may point into the current line
        // or a temporary string that is gone before the step.
        sqlite3_bind_text(m_stmt, i, s.data(), int(s.size()), SQLITE_TRANSIENT);
    }
    // Reset after every step so the statement can be bound again for the next row; bindings stay,
    // so callers bind every parameter each time. Only SQLITE_DONE counts as success, so a
    // constraint failure or an interrupt returns false.
    bool run()
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        return rc == SQLITE_DONE;
    }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// A title kept from title.basics, in file order: what later files need to know of it.
struct KeptTitle
{
    qint64 id = 0;
    qint64 keyBase = 0;  // search-key id without its key number
    // Hashes of the search keys made from the primary and original titles, set by addKey;
    // alternative titles with either key are not stored again.
    quint64 primaryHash = 0;
    quint64 primaryTextHash = 0;  // of the primary title as written
    quint64 originalHash = 0;
    int keys = 0;        // search keys given so far
    int year = 0;        // 0: unknown
};

// A bit set of person ids that grows on demand, to the needed word or double its size; testing an
// id past the end is false. Example: set(130) marks bit 2 of word 2.
class Bits
{
public:
    void set(qint64 i)
    {
        const size_t word = size_t(i >> 6);
        if (word >= m_words.size())
            m_words.resize(std::max(word + 1, m_words.size() * 2), 0);
        m_words[word] |= quint64(1) << (i & 63);
    }
    bool test(qint64 i) const
    {
        const size_t word = size_t(i >> 6);
        return word < m_words.size() && (m_words[word] >> (i & 63)) & 1;
    }

private:
    std::vector<quint64> m_words;
};

// Used only to compare texts within one import; the hash stored with a key comes from keyHash
// instead.
quint64 hashOf(std::string_view s)
{
    return std::hash<std::string_view>()(s);
}

// The state of one import: build() is called once, then error() and counts() give its outcome.
class Builder
{
public:
    Builder(const QString &folder, const QString &staging, sqlite3 *db,
            const std::function<void(const QString &, int)> &progress,
            const std::atomic<bool> *cancel)
        : m_folder(folder), m_staging(staging), m_db(db), m_progress(progress), m_cancel(cancel)
    {
    }

    DatasetImport::Result build();
    QString error() const { return m_error; }
    DatasetImport::Counts counts() const { return m_counts; }

private:
    // Runs one or more statements; on failure the SQLite message becomes the error text.
    bool exec(const char *sql)
    {
        char *message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) == SQLITE_OK)
            return true;
        failDatabase(message ? QString::fromUtf8(message) : QString());
        sqlite3_free(message);
        return false;
    }
    void failDatabase(const QString &why)
    {
        // Only the first error is kept, so a later failure caused by it does not hide the cause;
        // an empty reason falls back to the connection's last message.
        if (m_error.isEmpty())
            m_error = QStringLiteral("The index could not be written: %1")
                          .arg(why.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(m_db)) : why);
    }
    // The flag is only polled, so a relaxed load is enough.
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    // A statement that failed because the import was cancelled meanwhile was interrupted.
    DatasetImport::Result stopped() const
    {
        return cancelled() ? DatasetImport::Result::Cancelled : DatasetImport::Result::Failed;
    }

    // Reads one file line by line; onRow returns false to stop with m_error set.
    DatasetImport::Result readFile(const FileSpec &spec, const std::function<bool(const Fields &)> &onRow);
    QString lineError(const FileSpec &spec, qint64 line, const QString &what) const
    {
        return QStringLiteral("%1, line %2: %3").arg(QString::fromLatin1(spec.name)).arg(line).arg(what);
    }

    KeptTitle *kept(qint64 id);
    bool addKey(KeptTitle &title, std::string_view text, qint64 source, std::unordered_set<quint64> *seen);

    bool readRatings(const Fields &f);
    bool readBasics(const Fields &f);
    bool readAkas(const Fields &f);
    bool readCrew(const Fields &f);
    bool readPrincipals(const Fields &f);
    bool readNames(const Fields &f);
    bool finish();

    QString m_folder;
    QString m_staging;  // the database the search keys are collected in before they are sorted
    sqlite3 *m_db;
    // Held by reference: the function given to the constructor must outlive the builder.
    const std::function<void(const QString &, int)> &m_progress;
    const std::atomic<bool> *m_cancel;
    QString m_error;
    DatasetImport::Counts m_counts;

    // Compressed sizes of all six files, and of the files already finished; progress is measured
    // against them.
    qint64 m_totalBytes = 0;
    qint64 m_doneBytes = 0;
    // The file and line being read, for the error texts of the row readers.
    const FileSpec *m_current = nullptr;
    qint64 m_line = 0;

    struct Rating
    {
        qint64 id;
        int rating;
        qint64 votes;
    };
    // Filled by readRatings, sorted by id after that file, walked by m_ratingAt during basics and
    // freed after it.
    std::vector<Rating> m_ratings;
    size_t m_ratingAt = 0;
    // Titles kept from basics, sorted by id once that file is done; m_titleAt is the cursor kept()
    // starts from.
    std::vector<KeptTitle> m_titles;
    size_t m_titleAt = 0;
    // People met in crew or principals; readNames stores only these.
    Bits m_people;

    // The insert of the current step (none while ratings are read) and the staging-key insert used
    // during every step.
    std::unique_ptr<Statement> m_insert;
    std::unique_ptr<Statement> m_insertKey;
    // Alternative titles: the title whose keys are being collected and their hashes.
    qint64 m_akaTitle = -1;
    std::unordered_set<quint64> m_akaKeys;
};

DatasetImport::Result Builder::build()
{
    // The long statements of the end (sorting the keys, the full-text index) stop soon after a
    // cancel too, not only the reading of lines.
    sqlite3_progress_handler(
        m_db, 100000,
        [](void *cancel) { return cancel && static_cast<const std::atomic<bool> *>(cancel)->load() ? 1 : 0; },
        const_cast<std::atomic<bool> *>(m_cancel));
    // All files are checked before anything is written, and their sizes summed for progress.
    for (const FileSpec *spec : Files) {
        const QString path = QDir(m_folder).filePath(QString::fromLatin1(spec->name));
        if (!QFileInfo(path).isFile()) {
            m_error = QStringLiteral("The file \"%1\" is missing in the folder %2.")
                          .arg(QString::fromLatin1(spec->name), QDir::toNativeSeparators(m_folder));
            return DatasetImport::Result::Failed;
        }
        m_totalBytes += QFileInfo(path).size();
    }
    // No journal, no syncing and an exclusive lock: the file is only a scratch copy renamed into
    // place on success, and a broken one is removed by the next run. A negative cache size is in
    // KiB, so 262144 KiB is 256 MiB.
    const char *tables =
        "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; PRAGMA locking_mode=EXCLUSIVE;"
        "PRAGMA cache_size=-262144; PRAGMA temp_store=FILE;"
        "CREATE TABLE meta(key TEXT PRIMARY KEY, value TEXT) WITHOUT ROWID;"
        "CREATE TABLE titles(id INTEGER PRIMARY KEY, type INTEGER, title TEXT, original TEXT,"
        " year INTEGER, end_year INTEGER, minutes INTEGER, genres TEXT, rating INTEGER,"
        " votes INTEGER);"
        "CREATE TABLE akas(title INTEGER, ordering INTEGER, text TEXT, region TEXT,"
        " display INTEGER, PRIMARY KEY(title, ordering)) WITHOUT ROWID;"
        "CREATE TABLE directors(title INTEGER, ordering INTEGER, name INTEGER,"
        " PRIMARY KEY(title, ordering)) WITHOUT ROWID;"
        "CREATE TABLE cast(title INTEGER, ordering INTEGER, name INTEGER, characters TEXT,"
        " PRIMARY KEY(title, ordering)) WITHOUT ROWID;"
        "CREATE TABLE names(id INTEGER PRIMARY KEY, name TEXT);"
        ;
    if (!exec(tables))
        return stopped();
    // The search keys are collected in a database of their own beside the index, so that the
    // space they take is not left behind in the index once they are sorted into it.
    {
        // The staging path is bound as bytes in the file system's encoding.
        Statement attach(m_db, "ATTACH DATABASE ? AS stage");
        const QByteArray path = QFile::encodeName(m_staging);
        attach.bind(1, std::string_view(path.constData(), size_t(path.size())));
        if (!attach.valid() || !attach.run()) {
            failDatabase(QString());
            return stopped();
        }
    }
    if (!exec("PRAGMA stage.journal_mode=OFF; PRAGMA stage.synchronous=OFF;"
              "CREATE TABLE stage.keys_stage(id INTEGER, key TEXT, hash INTEGER, source INTEGER,"
              " year INTEGER);"))
        return stopped();
    // Made once for all steps; its validity is checked at the start of each step.
    m_insertKey = std::make_unique<Statement>(m_db, "INSERT INTO stage.keys_stage VALUES(?,?,?,?,?)");

    // A file, its insert (null for ratings, which only fill memory) and the member that handles
    // each of its rows.
    struct Step
    {
        const FileSpec *spec;
        const char *insert;
        bool (Builder::*row)(const Fields &);
    };
    // The order is required: ratings before basics (joined there), basics before akas, crew and
    // principals (which keep only known titles), and those before names (which keeps only people
    // met). Akas, crew, cast and names replace a repeated key, while titles fail on a repeated id.
    const Step steps[] = {
        {&RatingsFile, nullptr, &Builder::readRatings},
        {&BasicsFile, "INSERT INTO titles VALUES(?,?,?,?,?,?,?,?,?,?)", &Builder::readBasics},
        {&AkasFile, "INSERT OR REPLACE INTO akas VALUES(?,?,?,?,?)", &Builder::readAkas},
        {&CrewFile, "INSERT OR REPLACE INTO directors VALUES(?,?,?)", &Builder::readCrew},
        {&PrincipalsFile, "INSERT OR REPLACE INTO cast VALUES(?,?,?,?)", &Builder::readPrincipals},
        {&NamesFile, "INSERT OR REPLACE INTO names VALUES(?,?)", &Builder::readNames},
    };
    for (const Step &step : steps) {
        // The previous step's statement is finalized before the next is prepared.
        m_insert.reset(step.insert ? new Statement(m_db, step.insert) : nullptr);
        if ((m_insert && !m_insert->valid()) || !m_insertKey->valid()) {
            failDatabase(QString());
            return DatasetImport::Result::Failed;
        }
        // One transaction per file; a failed or cancelled file returns before COMMIT, and run
        // deletes the unfinished database.
        if (!exec("BEGIN"))
            return stopped();
        const auto result = readFile(*step.spec, [this, &step](const Fields &f) { return (this->*step.row)(f); });
        if (result != DatasetImport::Result::Done)
            return result;
        if (!exec("COMMIT"))
            return stopped();
        if (step.spec == &RatingsFile) {
            // The file is sorted by id; sort anyway so that a shuffled one still works.
            std::sort(m_ratings.begin(), m_ratings.end(),
                      [](const Rating &a, const Rating &b) { return a.id < b.id; });
        }
        // Sorted by id so that kept() can search it; the ratings are no longer needed once joined.
        if (step.spec == &BasicsFile) {
            std::sort(m_titles.begin(), m_titles.end(),
                      [](const KeptTitle &a, const KeptTitle &b) { return a.id < b.id; });
            m_ratings.clear();
            m_ratings.shrink_to_fit();
        }
    }
    m_insert.reset();
    m_insertKey.reset();
    // 100 is reported only here; readFile stops at 99.
    if (m_progress)
        m_progress(QStringLiteral("building the search index"), 100);
    return finish() ? DatasetImport::Result::Done
                    : (cancelled() ? DatasetImport::Result::Cancelled : DatasetImport::Result::Failed);
}

DatasetImport::Result Builder::readFile(const FileSpec &spec, const std::function<bool(const Fields &)> &onRow)
{
    const QString name = QString::fromLatin1(spec.name);
    GzipLines lines;
    if (!lines.open(QDir(m_folder).filePath(name))) {
        m_error = QStringLiteral("%1 %2").arg(name, lines.error());
        return DatasetImport::Result::Failed;
    }
    m_current = &spec;
    int lastPercent = -1;
    // Percent of all compressed bytes: with 1000 MB in all, 300 MB from finished files and 50 MB
    // read of this one, it is 35. It is only reported when it changes.
    const auto report = [&] {
        const int percent = m_totalBytes > 0
                                ? int(100 * (m_doneBytes + lines.compressedRead()) / m_totalBytes)
                                : 0;
        if (percent != lastPercent && m_progress) {
            lastPercent = percent;
            m_progress(name, qMin(percent, 99));
        }
    };
    report();
    if (cancelled())
        return DatasetImport::Result::Cancelled;
    std::string_view line;
    Fields fields;
    bool header = true;
    while (lines.next(&line)) {
        m_line = lines.lineNumber();
        // Every 16384 lines the cancel flag is checked and progress reported.
        if ((m_line & 0x3FFF) == 0) {
            if (cancelled())
                return DatasetImport::Result::Cancelled;
            report();
        }
        // Checked before the header compare, so every line, the header too, must be valid UTF-8.
        if (!isValidUtf8(line)) {
            m_error = lineError(spec, m_line, QStringLiteral("the text is not valid UTF-8"));
            return DatasetImport::Result::Failed;
        }
        if (header) {
            header = false;
            if (line != std::string_view(spec.header)) {
                m_error = lineError(spec, m_line,
                                    QStringLiteral("the header is not the expected one (\"%1\")")
                                        .arg(QString::fromLatin1(spec.header).replace(u'\t', u' ')));
                return DatasetImport::Result::Failed;
            }
            continue;
        }
        if (line.empty())
            continue;
        const int count = split(line, fields);
        if (count != spec.fields) {
            m_error = lineError(spec, m_line,
                                QStringLiteral("%1 fields instead of %2")
                                    .arg(count > MaxFields ? QStringLiteral("more than %1").arg(MaxFields)
                                                           : QString::number(count))
                                    .arg(spec.fields));
            return DatasetImport::Result::Failed;
        }
        // The row reader has set m_error; stopped() tells a cancel from a failure.
        if (!onRow(fields))
            return stopped();
    }
    // next() returns false at the end and on a read error; only the error text tells them apart.
    if (!lines.error().isEmpty()) {
        m_error = QStringLiteral("%1, after line %2: the file %3")
                      .arg(name)
                      .arg(lines.lineNumber())
                      .arg(lines.error());
        return DatasetImport::Result::Failed;
    }
    // Still expecting the header means the file had no line at all.
    if (header) {
        m_error = QStringLiteral("%1 is empty.").arg(name);
        return DatasetImport::Result::Failed;
    }
    // Added only once the whole file is read, so the next file's progress starts from it.
    m_doneBytes += lines.compressedSize();
    return cancelled() ? DatasetImport::Result::Cancelled : DatasetImport::Result::Done;
}

KeptTitle *Builder::kept(qint64 id)
{
    // The files are sorted by title, so the title is at or a little after the last one found.
    size_t i = m_titleAt;
    // Scans at most 8 titles ahead of the cursor; e.g. with the cursor on id 100 and id 105 next,
    // looking up 105 stops one step on.
    while (i < m_titles.size() && m_titles[i].id < id && i - m_titleAt < 8)
        ++i;
    // Falls back to a binary search when the scan ran out, gave up while still below id, or the
    // title before the cursor is already at or past id, i.e. id lies behind the cursor.
    if (i >= m_titles.size() || m_titles[i].id < id || (i > 0 && m_titles[i - 1].id >= id)) {
        const auto it = std::lower_bound(m_titles.begin(), m_titles.end(), id,
                                         [](const KeptTitle &t, qint64 v) { return t.id < v; });
        i = size_t(it - m_titles.begin());
    }
    if (i >= m_titles.size())
        return nullptr;
    // The cursor moves even when id is not found, to the next larger title, so the following ids
    // start there.
    m_titleAt = i;
    return m_titles[i].id == id ? &m_titles[i] : nullptr;
}

bool Builder::addKey(KeptTitle &title, std::string_view text, qint64 source, std::unordered_set<quint64> *seen)
{
    // Titles outside the key range or with their full number of keys get no more; this is not an
    // error, so it returns true.
    if (!schema::titleFitsKeys(title.id) || title.keys >= schema::MaxKeysPerTitle)
        return true;
    const std::string key = searchKey(text);
    if (key.empty())
        return true;
    const quint64 h = hashOf(key);
    // For akas: keys equal to the primary or original key, or already given to this title, are
    // skipped. For basics: the first key sets primaryHash, and a second one is stored as the
    // original only if it differs.
    if (seen) {
        if (h == title.primaryHash || h == title.originalHash || !seen->insert(h).second)
            return true;
    } else if (title.keys == 0) {
        title.primaryHash = h;
    } else if (h == title.primaryHash) {
        return true;
    } else {
        title.originalHash = h;
    }
    // The key's id is the title's base with the key number in its low bits; the number counts only
    // stored keys.
    m_insertKey->bind(1, title.keyBase | title.keys);
    m_insertKey->bind(2, key);
    m_insertKey->bind(3, keyHash(key));
    m_insertKey->bind(4, source);
    m_insertKey->bind(5, qint64(title.year));
    ++title.keys;
    if (!m_insertKey->run()) {
        failDatabase(QString());
        return false;
    }
    return true;
}

bool Builder::readRatings(const Fields &f)
{
    const qint64 id = idNumber(f[0], "tt");
    const int rating = parseRatingTimesTen(f[1]);
    const qint64 votes = parseNumber(f[2]);
    // Any unreadable field fails the whole import.
    if (id <= 0 || rating < 0 || votes < 0) {
        m_error = lineError(*m_current, m_line, QStringLiteral("the rating is not readable"));
        return false;
    }
    m_ratings.push_back({id, rating, votes});
    return true;
}

bool Builder::readBasics(const Fields &f)
{
    const int type = typeOf(f[1]);
    // Titles of other types are skipped without error, and later files skip their rows.
    if (type == 0)
        return true;
    const qint64 id = idNumber(f[0], "tt");
    if (id <= 0) {
        m_error = lineError(*m_current, m_line, QStringLiteral("the title id is not readable"));
        return false;
    }
    // Ratings are sorted by id as the titles are.
    while (m_ratingAt < m_ratings.size() && m_ratings[m_ratingAt].id < id)
        ++m_ratingAt;
    // The cursor only moves forward; when it stands past id and the rating before it is past id
    // too, id lies behind it and is found by a binary search.
    if (m_ratingAt < m_ratings.size() && m_ratings[m_ratingAt].id > id && m_ratingAt > 0
        && m_ratings[m_ratingAt - 1].id > id) {
        const auto it = std::lower_bound(m_ratings.begin(), m_ratings.end(), id,
                                         [](const Rating &r, qint64 v) { return r.id < v; });
        m_ratingAt = size_t(it - m_ratings.begin());
    }
    const Rating *rating = m_ratingAt < m_ratings.size() && m_ratings[m_ratingAt].id == id
                               ? &m_ratings[m_ratingAt]
                               : nullptr;
    // The comma list gets spaces: "Drama,Romance" becomes "Drama, Romance".
    std::string genres;
    if (!isMissing(f[8])) {
        genres.reserve(f[8].size() + 8);
        for (const char c : f[8]) {
            if (c == ',')
                genres += ", ";
            else
                genres += c;
        }
    }
    // A missing original title is stored as the primary one.
    const std::string_view original = isMissing(f[3]) ? f[2] : f[3];
    Statement &s = *m_insert;
    s.bind(1, id);
    s.bind(2, qint64(type));
    s.bind(3, f[2]);
    s.bind(4, original);
    s.bindOrNull(5, parseNumber(f[5]));
    s.bindOrNull(6, parseNumber(f[6]));
    s.bindOrNull(7, parseNumber(f[7]));
    s.bind(8, genres);
    // A title without rating has NULL for its rating and 0 votes.
    s.bindOrNull(9, rating ? rating->rating : -1);
    s.bind(10, rating ? rating->votes : 0);
    if (!s.run()) {
        // Two lines for one title: the file is not what it should be.
        m_error = lineError(*m_current, m_line, QStringLiteral("the title tt%1 appears twice")
                                                    .arg(idDigits(id)));
        return false;
    }
    ++m_counts.titles;
    KeptTitle title;
    title.id = id;
    title.keyBase = schema::keyBase(id, rating ? rating->votes : 0);
    title.primaryTextHash = hashOf(f[2]);
    // Clamped to 0..9999; a negative result becomes 0, the unknown year.
    title.year = int(qBound(qint64(0), parseNumber(f[5]), qint64(9999)));
    m_titles.push_back(title);
    // Taken after the push, so addKey updates the stored title.
    KeptTitle &t = m_titles.back();
    // The primary title goes first so that it sets primaryHash before the original is compared
    // with it.
    return addKey(t, f[2], schema::PrimarySource, nullptr) && addKey(t, original, schema::OriginalSource, nullptr);
}

bool Builder::readAkas(const Fields &f)
{
    const qint64 id = idNumber(f[0], "tt");
    // Rows of unknown or skipped titles are ignored without error.
    KeptTitle *title = id > 0 ? kept(id) : nullptr;
    if (!title)
        return true;
    const qint64 ordering = parseNumber(f[1]);
    if (ordering < 0) {
        m_error = lineError(*m_current, m_line, QStringLiteral("the ordering is not a number"));
        return false;
    }
    // Rows without text are neither stored nor counted.
    if (isMissing(f[2]) || f[2].empty())
        return true;
    Statement &s = *m_insert;
    s.bind(1, id);
    s.bind(2, ordering);
    // Many akas repeat the primary title (one for every region it is shown under): they are
    // kept as NULL and read back as the primary title.
    if (hashOf(f[2]) == title->primaryTextHash)
        s.bindNull(3);
    else
        s.bind(3, f[2]);
    // A default string_view has a null data pointer, which SQLite binds as NULL.
    s.bind(4, isMissing(f[3]) ? std::string_view() : f[3]);
    // 1 when the types field contains "imdbDisplay".
    s.bind(5, qint64(f[5].find("imdbDisplay") != std::string_view::npos ? 1 : 0));
    if (!s.run()) {
        failDatabase(QString());
        return false;
    }
    ++m_counts.akas;
    // The set of seen keys is per title, so the rows of a title are expected to follow each other.
    if (id != m_akaTitle) {
        m_akaTitle = id;
        m_akaKeys.clear();
    }
    // The row's ordering is stored as the key's source.
    return addKey(*title, f[2], ordering, &m_akaKeys);
}

bool Builder::readCrew(const Fields &f)
{
    const qint64 id = idNumber(f[0], "tt");
    // Only the directors field is read; rows of unknown titles or without directors are skipped.
    if (id <= 0 || isMissing(f[1]) || !kept(id))
        return true;
    std::string_view list = f[1];
    qint64 ordering = 0;
    // Directors are numbered from 1 in list order: "nm1,nm2" gives orderings 1 and 2.
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view person = list.substr(0, comma);
        list = comma == std::string_view::npos ? std::string_view() : list.substr(comma + 1);
        const qint64 name = idNumber(person, "nm");
        if (name <= 0) {
            m_error = lineError(*m_current, m_line, QStringLiteral("a director's id is not readable"));
            return false;
        }
        Statement &s = *m_insert;
        s.bind(1, id);
        s.bind(2, ++ordering);
        s.bind(3, name);
        if (!s.run()) {
            failDatabase(QString());
            return false;
        }
        ++m_counts.directors;
        m_people.set(name);
    }
    return true;
}

bool Builder::readPrincipals(const Fields &f)
{
    const std::string_view category = f[3];
    // Only acting rows are kept; other categories are skipped without error.
    if (category != "actor" && category != "actress" && category != "self")
        return true;
    const qint64 id = idNumber(f[0], "tt");
    if (id <= 0 || !kept(id))
        return true;
    const qint64 ordering = parseNumber(f[1]);
    const qint64 name = idNumber(f[2], "nm");
    if (ordering < 0 || name <= 0) {
        m_error = lineError(*m_current, m_line, QStringLiteral("the ordering or the person's id is not readable"));
        return false;
    }
    bool ok = true;
    const std::string characters = charactersText(f[5], &ok);
    if (!ok) {
        m_error = lineError(*m_current, m_line, QStringLiteral("the characters are not a JSON list of texts"));
        return false;
    }
    Statement &s = *m_insert;
    s.bind(1, id);
    s.bind(2, ordering);
    s.bind(3, name);
    s.bind(4, characters);
    if (!s.run()) {
        failDatabase(QString());
        return false;
    }
    ++m_counts.cast;
    m_people.set(name);
    return true;
}

bool Builder::readNames(const Fields &f)
{
    const qint64 id = idNumber(f[0], "nm");
    // People not met in crew or principals are skipped.
    if (id <= 0 || !m_people.test(id))
        return true;
    Statement &s = *m_insert;
    s.bind(1, id);
    s.bind(2, f[1]);
    if (!s.run()) {
        failDatabase(QString());
        return false;
    }
    ++m_counts.names;
    return true;
}

bool Builder::finish()
{
    // The search keys in popularity order, then the full-text index over them.
    const char *search =
        "BEGIN;"
        "CREATE TABLE search_keys(id INTEGER PRIMARY KEY, key TEXT NOT NULL, hash INTEGER NOT NULL,"
        " source INTEGER NOT NULL, year INTEGER NOT NULL);"
        "INSERT INTO search_keys SELECT id, key, hash, source, year FROM stage.keys_stage ORDER BY id;"
        "COMMIT;"
        "DETACH DATABASE stage;";
    // Copied in id order so the rows of search_keys follow the key ids; the staging file can go
    // once detached.
    if (!exec(search) || cancelled())
        return false;
    QFile::remove(m_staging);
    if (!exec("CREATE INDEX search_keys_hash ON search_keys(hash)") || cancelled())
        return false;
    // An external-content full-text table over search_keys: "rebuild" reads all its rows,
    // detail=none and columnsize=0 keep it small, and "optimize" below merges its segments.
    const char *fullText =
        "CREATE VIRTUAL TABLE search USING fts5(key, content='search_keys', content_rowid='id',"
        " detail=none, columnsize=0, tokenize='unicode61 remove_diacritics 2');"
        "INSERT INTO search(search) VALUES('rebuild');";
    if (!exec(fullText) || cancelled())
        return false;
    if (!exec("INSERT INTO search(search) VALUES('optimize')") || cancelled())
        return false;

    // The data date is the newest modification time among the six files.
    QDateTime newest;
    for (const FileSpec *spec : Files) {
        const QDateTime t = QFileInfo(QDir(m_folder).filePath(QString::fromLatin1(spec->name))).lastModified();
        if (!newest.isValid() || t > newest)
            newest = t;
    }
    Statement meta(m_db, "INSERT OR REPLACE INTO meta VALUES(?,?)");
    const auto put = [&](const char *key, const QString &value) {
        const QByteArray v = value.toUtf8();
        meta.bind(1, std::string_view(key));
        meta.bind(2, std::string_view(v.constData(), size_t(v.size())));
        return meta.run();
    };
    // The chain stops at the first insert that fails.
    const bool written = meta.valid() && put("format", QString::number(schema::Format))
                         && put("imported", QDateTime::currentDateTimeUtc().toString(Qt::ISODate))
                         && put("data_date", newest.toUTC().toString(Qt::ISODate))
                         && put("folder", QDir::toNativeSeparators(m_folder))
                         && put("titles", QString::number(m_counts.titles))
                         && put("akas", QString::number(m_counts.akas))
                         && put("cast", QString::number(m_counts.cast))
                         && put("names", QString::number(m_counts.names));
    if (!written)
        failDatabase(QString());
    return written;
}

} // namespace

// The file names in the order of Files.
QStringList datasetFileNames()
{
    QStringList names;
    for (const FileSpec *spec : Files)
        names << QString::fromLatin1(spec->name);
    return names;
}

// Whether an older index file exists at the path decides which sentence is returned.
QString DatasetImport::whatStays(const QString &indexPath)
{
    return QFileInfo(indexPath).isFile() ? QStringLiteral("The previous index stays in use.")
                                         : QStringLiteral("No index was made.");
}

DatasetImport::DatasetImport(const QString &folder, const QString &indexPath)
    : m_folder(folder), m_indexPath(indexPath)
{
}

DatasetImport::Result DatasetImport::run()
{
    // Error and counts are reset so a second run reports only its own outcome.
    m_error.clear();
    m_counts = {};
    if (!QFileInfo(m_folder).isDir()) {
        m_error = QStringLiteral("The folder %1 does not exist.").arg(QDir::toNativeSeparators(m_folder));
        return Result::Failed;
    }
    const QString building = m_indexPath + QStringLiteral(".importing");
    const QString staging = m_indexPath + QStringLiteral(".importing-keys");
    // A build that was cancelled or failed earlier is started over.
    QFile::remove(building);
    QFile::remove(staging);
    if (QFileInfo::exists(building)) {
        m_error = QStringLiteral("The unfinished index %1 cannot be removed.").arg(QDir::toNativeSeparators(building));
        return Result::Failed;
    }
    // If the folder cannot be made, opening the database below fails and reports it.
    QDir().mkpath(QFileInfo(m_indexPath).absolutePath());

    Result result = Result::Failed;
    // A unique connection name for each run; the connection is removed after the block, once the
    // database object is gone.
    const QString connection = QStringLiteral("datasets-import-") + QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(building);
        sqlite3 *handle = nullptr;
        if (!db.isValid() || !db.open()) {
            m_error = QStringLiteral("The index could not be created: %1")
                          .arg(db.isValid() ? db.lastError().text() : QStringLiteral("the SQLite driver of Qt is missing"));
        } else {
            const QVariant v = db.driver()->handle();
            // The driver's handle is a raw sqlite3 pointer only when its type name is "sqlite3*".
            if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
                handle = *static_cast<sqlite3 *const *>(v.constData());
            if (!handle) {
                m_error = QStringLiteral("The index could not be created: no SQLite handle");
            } else {
                Builder builder(m_folder, staging, handle, m_progress, m_cancel);
                result = builder.build();
                m_error = builder.error();
                m_counts = builder.counts();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);

    if (result == Result::Done) {
        // Renamed over the old index in one step: readers see the old one or the new one.
        if (std::rename(QFile::encodeName(building).constData(),
                        QFile::encodeName(m_indexPath).constData()) != 0) {
            m_error = QStringLiteral("The new index could not be put in place: %1")
                          .arg(QString::fromLocal8Bit(strerror(errno)));
            result = Result::Failed;
        }
    }
    // A failed or cancelled build is deleted; the staging file is removed in every case.
    if (result != Result::Done)
        QFile::remove(building);
    QFile::remove(staging);
    // A sentence, so that the windows and the command line can add theirs behind it.
    if (!m_error.isEmpty() && !m_error.endsWith(u'.'))
        m_error += u'.';
    return result;
}

} // namespace datasets
