/*
 * Builds gzipped test copies of six tab-separated movie datasets. writeGzip compresses a list of
 * lines with zlib into one or two gzip members and writes them to a file. Files holds each
 * dataset's rows, header first, and write puts all six into a folder, with akas split across two
 * members. The rows are linked through shared title and person ids; some columns are \N, and some
 * ids appear in one file only.
 */
#pragma once

// Small downloads of the movie datasets in their published form (gzipped, tab-separated UTF-8
// with a header line, "\N" for missing values, comma lists, characters as JSON arrays), written
// by the tests themselves.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <zlib.h>

namespace datasetfixture {

// Writes lines (each ended by "\n") gzipped to path; split > 0 writes them as two gzip members,
// the second starting at that line, as concatenated downloads are.
inline bool writeGzip(const QString &path, const QList<QByteArray> &lines, int split = 0)
{
    QByteArray out;
    const auto member = [&](qsizetype from, qsizetype to) {
        QByteArray text;
        for (qsizetype i = from; i < to; ++i)
            text += lines.at(i) + '\n';
        z_stream z{};
        // 16 + MAX_WBITS makes zlib write a gzip header and trailer instead of a zlib one.
        if (deflateInit2(&z, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            return false;
        // The buffer is sized from deflateBound plus a margin so one deflate call with Z_FINISH
        // can finish the whole member.
        QByteArray buffer(int(deflateBound(&z, uLong(text.size()))) + 64, '\0');
        z.next_in = reinterpret_cast<Bytef *>(text.data());
        z.avail_in = uInt(text.size());
        z.next_out = reinterpret_cast<Bytef *>(buffer.data());
        z.avail_out = uInt(buffer.size());
        const int rc = deflate(&z, Z_FINISH);
        // Cut down to the bytes actually produced before they are appended.
        buffer.resize(qsizetype(z.total_out));
        deflateEnd(&z);
        out += buffer;
        // Only Z_STREAM_END means the member was completed; anything else makes writeGzip fail.
        return rc == Z_STREAM_END;
    };
    const qsizetype cut = split > 0 && split < lines.size() ? split : lines.size();
    // The second member is made only when lines remain after the cut, and the file is written only
    // when every member was compressed.
    if (!member(0, cut) || (cut < lines.size() && !member(cut, lines.size())))
        return false;
    QFile file(path);
    // Succeeds only when every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

struct Files
{
    // "\\N" in these literals is the two characters backslash and N, the missing value. Besides
    // the movies there are a series, an episode, a short without genres and a game that shares the
    // title Heat with two movies.
    QList<QByteArray> basics{
        "tconst\ttitleType\tprimaryTitle\toriginalTitle\tisAdult\tstartYear\tendYear\truntimeMinutes\tgenres",
        "tt0091183\tmovie\tHeat\tHeat\t0\t1986\t\\N\t101\tAction,Crime",
        "tt0111161\tmovie\tThe Shawshank Redemption\tThe Shawshank Redemption\t0\t1994\t\\N\t142\tDrama",
        "tt0113277\tmovie\tHeat\tHeat\t0\t1995\t\\N\t170\tAction,Crime,Drama",
        "tt0167261\tmovie\tCosy Dens\tPel\xC3\xAD\xC5\xA1ky\t0\t1999\t\\N\t115\tComedy,Drama",
        "tt0903747\ttvSeries\tBreaking Bad\tBreaking Bad\t0\t2008\t2013\t49\tCrime,Drama,Thriller",
        "tt0959621\ttvEpisode\tPilot\tPilot\t0\t2008\t\\N\t58\tCrime,Drama,Thriller",
        "tt9999991\tshort\tUnrated Short\t\\N\t0\t2020\t\\N\t12\t\\N",
        "tt9999992\tvideoGame\tHeat\tHeat\t0\t2001\t\\N\t\\N\tAction",
    };
    // tt0111161 has four rows over several regions and types, one of them marked as the original
    // title.
    QList<QByteArray> akas{
        "titleId\tordering\ttitle\tregion\tlanguage\ttypes\tattributes\tisOriginalTitle",
        "tt0111161\t1\tThe Shawshank Redemption\t\\N\t\\N\toriginal\t\\N\t1",
        "tt0111161\t2\tVykoupen\xC3\xAD z v\xC4\x9Bznice Shawshank\tCZ\tcs\timdbDisplay\t\\N\t0",
        "tt0111161\t3\tDie Verurteilten\tDE\t\\N\timdbDisplay\t\\N\t0",
        "tt0111161\t4\tVykoupeni z veznice Shawshank (pracovni)\tCZ\tcs\tworking\t\\N\t0",
        "tt0167261\t1\tPel\xC3\xAD\xC5\xA1ky\tCZ\tcs\timdbDisplay\t\\N\t0",
        "tt0167261\t2\tCosy Dens\tGB\ten\timdbDisplay\t\\N\t0",
        "tt0903747\t1\tPern\xC3\xADkov\xC3\xBD t\xC3\xA1ta\tCZ\tcs\timdbDisplay\t\\N\t0",
        "tt0959621\t1\tPilotn\xC3\xAD d\xC3\xADl\tCZ\tcs\t\\N\t\\N\t0",
    };
    QList<QByteArray> crew{
        "tconst\tdirectors\twriters",
        "tt0091183\tnm0000001\t\\N",
        "tt0111161\tnm0001104\tnm0000175,nm0001104",
        "tt0113277\tnm0000520\tnm0000520",
        "tt0167261\tnm0385340\t\\N",
        "tt0903747\tnm0319213,nm0000002\tnm0319213",
        "tt9999991\t\\N\t\\N",
    };
    QList<QByteArray> principals{
        "tconst\tordering\tnconst\tcategory\tjob\tcharacters",
        "tt0111161\t1\tnm0000209\tactor\t\\N\t[\"Andy Dufresne\"]",
        "tt0111161\t2\tnm0000151\tactor\t\\N\t[\"Ellis Boyd 'Red' Redding\"]",
        "tt0111161\t3\tnm0001104\tdirector\t\\N\t\\N",
        "tt0111161\t4\tnm0000175\twriter\tnovella\t\\N",
        "tt0113277\t1\tnm0000199\tactor\t\\N\t[\"Lt. Vincent Hanna\"]",
        "tt0113277\t2\tnm0000134\tactor\t\\N\t[\"Neil McCauley\"]",
        "tt0167261\t1\tnm0462956\tactor\t\\N\t[\"Otec \\u0160ebek\"]",
        "tt0167261\t2\tnm0000003\tactress\t\\N\t\\N",
        "tt0903747\t1\tnm0186505\tactor\t\\N\t[\"Walter White\",\"Heisenberg\"]",
        "tt0959621\t1\tnm0186505\tactor\t\\N\t[\"Walter White\"]",
    };
    // tt9999991 and tt9999992 have no rating rows.
    QList<QByteArray> ratings{
        "tconst\taverageRating\tnumVotes",
        "tt0091183\t5.9\t4800",
        "tt0111161\t9.3\t2900000",
        "tt0113277\t8.3\t700000",
        "tt0167261\t8.0\t30000",
        "tt0903747\t9.5\t2100000",
        "tt0959621\t9.0\t40000",
    };
    // The ids cover every person in crew and principals, plus nm9999999, whom no title refers to.
    QList<QByteArray> names{
        "nconst\tprimaryName\tbirthYear\tdeathYear\tprimaryProfession\tknownForTitles",
        "nm0000001\tAnonymous Director\t\\N\t\\N\tdirector\t\\N",
        "nm0000002\tSecond Director\t\\N\t\\N\tdirector\t\\N",
        "nm0000003\tSilent Actress\t\\N\t\\N\tactress\t\\N",
        "nm0000134\tRobert De Niro\t1943\t\\N\tactor\ttt0113277",
        "nm0000151\tMorgan Freeman\t1937\t\\N\tactor\ttt0111161",
        "nm0000175\tStephen King\t1947\t\\N\twriter\ttt0111161",
        "nm0000199\tAl Pacino\t1940\t\\N\tactor\ttt0113277",
        "nm0000209\tTim Robbins\t1958\t\\N\tactor\ttt0111161",
        "nm0000520\tMichael Mann\t1943\t\\N\tdirector\ttt0113277",
        "nm0001104\tFrank Darabont\t1959\t\\N\tdirector\ttt0111161",
        "nm0186505\tBryan Cranston\t1956\t\\N\tactor\ttt0903747",
        "nm0319213\tVince Gilligan\t1967\t\\N\tproducer\ttt0903747",
        "nm0385340\tJan H\xC5\x99" "ebejk\t1967\t\\N\tdirector\ttt0167261",
        "nm0462956\tJi\xC5\x99\xC3\xAD Kodet\t1937\t2005\tactor\ttt0167261",
        "nm9999999\tNobody Referenced\t\\N\t\\N\tactor\t\\N",
    };

    // Writes the six files into folder (made when missing); akas in two gzip members.
    bool write(const QString &folder) const
    {
        // The folder and its parents are made first; the && chain stops at the first file that
        // fails.
        QDir().mkpath(folder);
        const QDir d(folder);
        return writeGzip(d.filePath("title.basics.tsv.gz"), basics)
               && writeGzip(d.filePath("title.akas.tsv.gz"), akas, 4)
               && writeGzip(d.filePath("title.crew.tsv.gz"), crew)
               && writeGzip(d.filePath("title.principals.tsv.gz"), principals)
               && writeGzip(d.filePath("title.ratings.tsv.gz"), ratings)
               && writeGzip(d.filePath("name.basics.tsv.gz"), names);
    }
};

} // namespace datasetfixture
