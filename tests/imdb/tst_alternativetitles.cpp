/*
 * Data-driven tests of two page readers. readAlternativeTitles is given a release-information page
 * and the current title and returns titles, and findVoteLink is given a title page and a rating
 * and returns a link. The local helpers build the pages and use sitepages::padTo to put the table
 * or the star links at chosen character positions. Rows can then probe the stretch of page each
 * reader examines, and pages that end too early. The test slots only fetch a row and compare the
 * reader's result with it.
 */
#include "common/testmain.h"
#include "imdb/alternativetitles.h"
#include "imdb/votelink.h"
#include "sitepages.h"

#include <QTest>

namespace {

// A release-information page: the alternative-titles table (rows "title|country") where the
// fixture pages of the local site put it, after a marker at 30,109.
QString releasePage(const QStringList &rows, bool withTable = true, const QString &after = {})
{
    QString page = QStringLiteral("<html><body><h1>Release Info</h1>\n");
    // The anchor starts at the 30,100th character and the table at the 30,180th.
    sitepages::padTo(page, 30100);
    // The page without the anchor still has a table with text, so a reader taking any table would
    // report "1922".
    if (!withTable) {
        page += QStringLiteral("<p>No AKAs.</p><table><tr>\n<td>1922</td></tr></table>");
        return page;
    }
    page += QStringLiteral("<a name=\"akas\"></a>\n<h4>Also Known As (AKA)</h4>\n");
    sitepages::padTo(page, 30180);
    page += QStringLiteral("<table id=\"list\">\n");
    // Each row is split at its first '|'. For example, "Tom &amp; Jerry|USA" gives the cells "Tom
    // &amp; Jerry" and "USA". The cells stay entity-encoded, so the expected titles check that the
    // reader decodes them.
    for (const QString &row : rows)
        page += QStringLiteral("<tr>\n<td>%1</td>\n<td>%2</td>\n</tr>\n")
                    .arg(row.section(u'|', 0, 0), row.section(u'|', 1));
    page += QStringLiteral("</table>\n") + after + QStringLiteral("</body></html>");
    return page;
}

// The ten rating stars and the removal link as a title page shows them; the first "vote?v="
// is the page's voteAt-th character.
QString titlePage(const QString &id, int voteAt = 25600, bool withRemoval = true)
{
    QString page = QStringLiteral("<html><body>");
    const QString prefix = QStringLiteral("<a class=\"rating-none\" href=\"/title/tt%1/").arg(id);
    // prefix is the link text up to "vote?v=". Padding to voteAt minus its length makes "vote?v="
    // of the first link begin at the voteAt-th character. With the default 25600 that is index
    // 25599.
    sitepages::padTo(page, voteAt - int(prefix.size()));
    for (int v = 1; v <= 10; ++v)
        page += QStringLiteral("<a class=\"rating-none\" href=\"/title/tt%1/vote?v=%2;k=x\">%2</a>\n")
                    .arg(id)
                    .arg(v);
    // The removal link has the vote value X, which is what an empty rating must select.
    if (withRemoval)
        page += QStringLiteral("<a class=\"rating-cancel\" href=\"/title/tt%1/vote?v=X;k=x\">X</a>\n").arg(id);
    page += QStringLiteral("</body></html>");
    return page;
}

} // namespace

class TestAlternativeTitles : public QObject
{
    Q_OBJECT
private slots:
    void titles_data();
    void titles();
    void voteLink_data();
    void voteLink();
};

void TestAlternativeTitles::titles_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QStringList>("titles");

    // Two rows share "Metr&oacute;polis", so the rows below can show that duplicates are kept and
    // that every copy is dropped.
    const QStringList rows{"Metropolis|Germany", "M&eacute;tropolis|France", "Metr&oacute;polis|Spain",
                           "Metr&oacute;polis|Argentina", "Tom &amp; Jerry|USA"};
    QTest::newRow("page order, duplicates kept, entities decoded")
        << releasePage(rows) << QString("Something else")
        << QStringList{"Metropolis", "Métropolis", "Metrópolis", "Metrópolis", "Tom & Jerry"};
    QTest::newRow("the current title among them is left out")
        << releasePage(rows) << QString("Metropolis")
        << QStringList{"Métropolis", "Metrópolis", "Metrópolis", "Tom & Jerry"};
    QTest::newRow("every copy of the current title goes, compared after decoding")
        << releasePage(rows) << QString("Metrópolis")
        << QStringList{"Metropolis", "Métropolis", "Tom & Jerry"};
    QTest::newRow("the comparison is case exact")
        << releasePage(rows) << QString("metropolis")
        << QStringList{"Metropolis", "Métropolis", "Metrópolis", "Metrópolis", "Tom & Jerry"};
    QTest::newRow("no table: nothing")
        << releasePage({}, false) << QString() << QStringList();
    QTest::newRow("an empty table: nothing") << releasePage({}) << QString() << QStringList();
    QTest::newRow("rows after the table's end are not read")
        << releasePage({"Nosferatu|Germany"}, true,
                       QStringLiteral("<table><tr>\n<td>Not a title</td></tr></table>"))
        << QString() << QStringList{"Nosferatu"};
    // The early marker and table overwrite the start of a normal page, leaving its length
    // unchanged. The real table therefore keeps its position after 30,000 characters.
    QString early = QStringLiteral("<a name=\"akas\"></a><table><tr>\n<td>Too early</td></tr></table>");
    QTest::newRow("a table in the first 29,999 characters is not read")
        << early + releasePage({"Later|X"}).mid(early.size()) << QString() << QStringList{"Later"};
    QString truncated = releasePage({"One|A", "Two|B"});
    // The cut falls just before "</table", so the rows are present but the table never ends.
    truncated.truncate(truncated.indexOf(QStringLiteral("</table")));
    QTest::newRow("a page cut off before the table's end gives nothing")
        << truncated << QString() << QStringList();
    QTest::newRow("an empty page") << QString() << QString() << QStringList();
}

void TestAlternativeTitles::titles()
{
    QFETCH(QString, page);
    QFETCH(QString, current);
    QFETCH(QStringList, titles);
    QCOMPARE(imdb::readAlternativeTitles(page, current), titles);
}

void TestAlternativeTitles::voteLink_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("rating");
    QTest::addColumn<QString>("link");

    const QString page = titlePage(QStringLiteral("9000001"));
    QTest::newRow("rating 7") << page << QString("7") << QString("vote?v=7;k=x");
    // "vote?v=1" is also the start of "vote?v=10". The expected link keeps its ";k=x", so only the
    // link with value exactly 1 matches.
    QTest::newRow("rating 1 is not the link of 10") << page << QString("1") << QString("vote?v=1;k=x");
    QTest::newRow("rating 10") << page << QString("10") << QString("vote?v=10;k=x");
    QTest::newRow("no rating removes the vote") << page << QString() << QString("vote?v=X;k=x");
    QTest::newRow("a blank rating counts as none") << page << QString(" ") << QString("vote?v=X;k=x");
    QTest::newRow("a rating the page has no link for") << page << QString("11") << QString();
    QTest::newRow("not a rating") << page << QString("abc") << QString();
    QTest::newRow("no removal link on the page")
        << titlePage(QStringLiteral("9000001"), 25600, false) << QString() << QString();
    // With voteAt 24000 all ten links end well before the 25,000th character.
    QTest::newRow("links before character 25,000 are not examined")
        << titlePage(QStringLiteral("9000001"), 24000) << QString("7") << QString();
    QTest::newRow("links after character 34,999 are not examined")
        << titlePage(QStringLiteral("9000001"), 35001) << QString("7") << QString();
    // voteAt 34992 puts "vote?v=1;" at index 34991, as the check below confirms. The 12-character
    // link then runs to index 35002, past 34,999. With 34987 it starts at 34986 and ends at 34997.
    const QString cut = titlePage(QStringLiteral("9000001"), 34992);
    QCOMPARE(cut.indexOf(QStringLiteral("vote?v=1;")), 34991);
    QTest::newRow("a link running past the examined part is not taken")
        << cut << QString("1") << QString();
    QTest::newRow("a link ending just inside the examined part is taken")
        << titlePage(QStringLiteral("9000001"), 34987) << QString("1") << QString("vote?v=1;k=x");
    QTest::newRow("an empty page") << QString() << QString("7") << QString();
}

void TestAlternativeTitles::voteLink()
{
    QFETCH(QString, page);
    QFETCH(QString, rating);
    QFETCH(QString, link);
    QCOMPARE(imdb::findVoteLink(page, rating), link);
}

RK_TEST_CLASS(TestAlternativeTitles);
#include "tst_alternativetitles.moc"
