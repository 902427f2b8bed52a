#include "alternativetitles.h"

#include "imdbconnection.h"
#include "imdbtext.h"
#include "pagetext.h"

#include "model/prompter.h"

namespace imdb {

namespace {

// The part of the page before the table that the reader never looks at.
constexpr qsizetype SkippedChars = 29999;
// From the start of the table marker to the place where the rows are looked for.
constexpr qsizetype RowsAfterMarker = 71;

} // namespace

QStringList readAlternativeTitles(const QString &page, const QString &current)
{
    using namespace pagetext;
    QStringList titles;
    QString text = from(page, SkippedChars + 1);
    const qsizetype marker = pos(u"akas\">", text);
    if (marker == 0)
        return titles;
    text = throughFirstChar(from(text, marker + RowsAfterMarker), u"</table");
    for (qsizetype p = pos(u"<tr>", text); p != 0; p = pos(u"<tr>", text)) {
        text = from(text, p + 5);
        const qsizetype cell = pos(u"<td>", text);
        if (cell == 0)
            break;
        text = from(text, cell + 4);
        QString raw;
        if (!before(text, u"</", &raw))
            break;
        const QString title = decodeEntities(raw);
        if (title != current)
            titles.append(title);
    }
    return titles;
}

QStringList downloadAlternativeTitles(ImdbConnection &connection, const QString &id,
                                      const QString &current, bool *got)
{
    if (got)
        *got = false;
    if (id.isEmpty())
        return {};
    const QUrl url = connection.siteUrl(QStringLiteral("/title/tt") + id + QStringLiteral("/releaseinfo"));
    for (;;) {
        // The first try and the silent retries, on the same client.
        for (int attempt = 0; attempt <= ImdbConnection::SilentRetries; ++attempt) {
            const HttpResult r = connection.get(url);
            if (r.ok) {
                if (got)
                    *got = true;
                return readAlternativeTitles(QString::fromUtf8(r.body), current);
            }
        }
        connection.setProgressError(true);
        const bool again = connection.prompter().askYesNo(
            QStringLiteral("Downloading data"),
            QStringLiteral("Failed to download data from IMDb. Do you want to try it again?"),
            Prompter::Icon::Error);
        connection.setProgressError(false);
        if (!again)
            return {};
    }
}

} // namespace imdb
