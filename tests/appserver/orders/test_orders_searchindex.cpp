// The indexes behind the stock search: a search through them finds exactly the rows, in the
// same order, that reading every item finds, for the awkward texts users type, whichever way
// the search takes (code prefixes sorted or walked, the trigram index read block by block or
// at once), on every page; and they stay right as items are added, changed and removed (into
// blocks cut before them), and on a database made before them.

#include "appserver/data/database.h"
#include "appserver/data/rowreader.h"
#include "appserver/data/schema.h"
#include "appserver/data/textfold.h"
#include "appserver/orders/ordersschema.h"
#include "appserver/orders/stocksearch.h"
#include "appserver/orders/stocksearchindex.h"
#include "common/core/error.h"
#include "support/scratchdatabase.h"

#include <QtTest>

using appserver::orders::SearchPlan;
using appserver::orders::SearchStock;
using appserver::orders::SearchTuning;

namespace {

// One stock row as UTF-8 texts: its code, name and OEM number. AddItem turns them into the stored
// columns and keys.
struct Item
{
    const char *code;
    const char *name;
    const char *oem;
};

// Turkish letters, numbers written with blanks, dashes, dots and slashes, two-letter codes
// and words, LIKE's own wildcards and a quote in the text.
const Item kItems[] = {
    {"FR-1001", "Fren Balatası Ön", "04E 115 561 H"},
    {"FR-10015", "Fren Diski Arka", "04E-115.562"},
    {"ŞK-2002", "Şişe Kapağı Çıkış", "1J0-199.555/A"},
    {"AB-12", "Ayna Sol", ""},
    {"ÖN-3003", "Ön Tampon", "7701 208 265"},
    {"X1-4004", "Amortisör Arka İç", "55 311-2B000"},
    {"KAP-5", "Kapı Kolu İç", "AB 12"},
    {"YZ%_\\", "Yüzde_Alt \"Çizgi\"", "100%"},
    {"IIS-77", "ıiİI Şaft", "ONFR 1001"},
    {"OF-900", "Ön Fren Merkezi", "FR1001X"},
};

// The same folding the stored search keys are built with, so the keys written here match the ones
// the server writes.
QString Fold(const QString &text)
{
    return appserver::FoldSearchText(text);
}

// Inserts item as row id and writes both keys by hand. kodkey is the folded code with its dashes
// removed, so only dashes go and dots or slashes stay. aramakey is the folded code, name and OEM
// number joined by blanks.
void AddItem(appserver::Database &db, int id, const Item &item)
{
    const QString code = QString::fromUtf8(item.code);
    db.Exec(QStringLiteral("INSERT INTO stok (id, kod, adi, oem1, kodkey, aramakey)"
                           " VALUES (?, ?, ?, ?, ?, ?)"),
            {id, code, QString::fromUtf8(item.name), QString::fromUtf8(item.oem),
             Fold(code).remove(QLatin1Char('-')),
             Fold(QStringList{code, QString::fromUtf8(item.name), QString::fromUtf8(item.oem)}.join(
                 QLatin1Char(' ')))});
}

// Stores kItems in one transaction under ids 1 to 10 in their listed order. The rows and changes
// below refer to these ids: 1 for FR-1001, 3 for ŞK-2002, 4 for AB-12, 6 for X1-4004.
void Fill(appserver::Database &db)
{
    appserver::Transaction tx(db);
    int id = 1;
    for (const Item &item : kItems)
        AddItem(db, id++, item);
    tx.Commit();
}

// Joins the codes in the order the search returned them, so a comparison checks order too. No
// result gives the empty string, which is how an expected empty list is written.
QString Codes(const std::vector<appserver::orders::StockItem> &items)
{
    QStringList codes;
    for (const auto &item : items)
        codes << item.kod;
    return codes.join(QLatin1Char('|'));
}

// Codes with ids, where items share a code.
QString CodesAndIds(const std::vector<appserver::orders::StockItem> &items)
{
    QStringList codes;
    for (const auto &item : items)
        codes << item.kod + QLatin1Char('#') + QString::number(item.id);
    return codes.join(QLatin1Char('|'));
}

// Each way the indexed search may take, forced on a few items cut into blocks of a few: as it
// chooses by itself; the trigram index read one block at a time, or sized by counting every
// block first; the code prefixes walked as if there were many.
struct Way
{
    const char *name;
    SearchTuning tuning;
};

// The first entry passes a default-built SearchTuning; the name of each entry is what a failing
// check prints.
const Way kWays[] = {
    {"chosen", {}},
    {"block by block", {4000, 1, 1}},
    {"sized by counting every block", {4000, 1000000, 0}},
    {"prefixes walked, block by block", {1, 1, 1}},
};

// The texts to search for, each with the codes today's rules find for it on kItems; the
// index must find the same. An empty list is a search that must find nothing.
void AddSearchRows()
{
    // Expected lists are in the order the search ranks: codes that start with the text come first,
    // then the rest by code. For "FR-1", FR-1001 and FR-10015 lead, followed by IIS-77 and OF-900,
    // which match only through their OEM numbers.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("codes");
    QTest::newRow("word") << "fren"
                          << "FR-1001|FR-10015|OF-900";
    QTest::newRow("code prefix first, then by code") << "FR-1"
                                                     << "FR-1001|FR-10015|IIS-77|OF-900";
    QTest::newRow("exact code first") << "FR-1001"
                                      << "FR-1001|FR-10015|IIS-77|OF-900";
    QTest::newRow("code prefix without its dash") << "FR1001"
                                                  << "FR-1001|FR-10015|IIS-77|OF-900";
    QTest::newRow("a word that is only a code prefix") << "KAP5"
                                                       << "KAP-5";
    QTest::newRow("code prefix the text does not hold") << "X14004"
                                                        << "X1-4004";
    QTest::newRow("Turkish letters") << "şişe"
                                     << "ŞK-2002";
    QTest::newRow("Turkish letters folded") << "SISE KAPAGI"
                                            << "ŞK-2002";
    QTest::newRow("dotted and dotless i") << "ıiİI"
                                          << "IIS-77";
    // İÇ is in the names of KAP-5 and X1-4004 only. With no code starting with it, they come by
    // code.
    QTest::newRow("dotted capital I") << "İÇ"
                                      << "KAP-5|X1-4004";
    QTest::newRow("Ç") << "çıkış"
                       << "ŞK-2002";
    QTest::newRow("number with blanks") << "04E 115 561"
                                        << "FR-1001";
    QTest::newRow("number without its blanks") << "04E115561H"
                                               << "FR-1001";
    QTest::newRow("number with dots") << "115.562"
                                      << "FR-10015";
    QTest::newRow("number with another separator") << "04E-115561"
                                                   << "FR-1001";
    QTest::newRow("slash and dot") << "1J0199555A"
                                   << "ŞK-2002";
    QTest::newRow("number, dashes for blanks") << "7701-208-265"
                                               << "ÖN-3003";
    QTest::newRow("number across a dash") << "3112B"
                                          << "X1-4004";
    // ÖN-3003 comes first because its code starts with the text, then the items that hold it
    // elsewhere, by code.
    QTest::newRow("two-letter word") << "ön"
                                     << "ÖN-3003|FR-1001|IIS-77|OF-900";
    QTest::newRow("two-letter word with a long one") << "ön fren"
                                                     << "FR-1001|OF-900";
    QTest::newRow("two-letter words only") << "AB 12"
                                           << "AB-12|KAP-5";
    QTest::newRow("two-letter code prefix") << "AB"
                                            << "AB-12|KAP-5";
    QTest::newRow("short word narrows after the long") << "ARKA İÇ"
                                                       << "X1-4004";
    QTest::newRow("word held by no item") << "KAPLUMBAGA"
                                          << "";
    // Every word used must be held: KAPLUMBAGA, held by no item, empties the result, although fren
    // alone finds three items.
    QTest::newRow("one word of two held") << "fren kaplumbaga"
                                          << "";
    QTest::newRow("percent is a plain character") << "100%"
                                                  << "FR-1001|FR-10015|IIS-77|OF-900|YZ%_\\";
    // Were % a LIKE wildcard here, F%N would match FREN; the empty result shows it is taken as a
    // plain character.
    QTest::newRow("wildcards inside a word") << "F%N"
                                             << "";
    QTest::newRow("underscore") << "E_A"
                                << "YZ%_\\";
    QTest::newRow("quote inside a word") << "\"ÇIZGI\""
                                         << "YZ%_\\";
    QTest::newRow("lone quote and backslash") << "\" \\"
                                              << "";
    QTest::newRow("apostrophe inside a word") << "ÇIZ'GI"
                                              << "";
    QTest::newRow("question mark inside a word") << "FR?1001"
                                                 << "FR-1001|FR-10015|IIS-77|OF-900";
    QTest::newRow("separators only") << "-- ./"
                                     << "";
    QTest::newRow("letters the folding keeps") << "ÄÖÜ"
                                               << "";
    // Unlike "fren kaplumbaga", KAPLUMBAGA does not empty this result: not every word of the text
    // takes part in the search.
    QTest::newRow("more words than are used") << "A E R N FREN KAPLUMBAGA"
                                              << "FR-1001|FR-10015";
    QTest::newRow("matches in the code prefixes only") << "X14"
                                                       << "X1-4004";
    QTest::newRow("prefix of two letters with a long word") << "FR balatası"
                                                            << "FR-1001";
}

} // namespace

// Holds the indexed plan of SearchStock to the rows and order of SearchPlan::Scan over the whole
// table, on the small kItems table and on a generated one of 240 items.
class TestOrdersSearchIndex : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void shouldFindWhatAScanFinds_data();
    void shouldFindWhatAScanFinds();
    void shouldFollowAddedChangedAndRemovedItems_data();
    void shouldFollowAddedChangedAndRemovedItems();
    void shouldPageLikeAScan();
    void shouldPageManyItemsLikeAScan_data();
    void shouldPageManyItemsLikeAScan();
    void shouldIndexTheItemsOfAnOlderDatabase();
    void shouldBuildTheIndexAgainAfterABulkLoad_data();
    void shouldBuildTheIndexAgainAfterABulkLoad();
    void shouldWriteValuesInAsGiven();
    void shouldReadValuesAsTheDriverDoes();

private:
    std::unique_ptr<testsupport::ScratchDatabase> m_scratch;
};

// Runs before each test function and each data row: a new scratch database, filled with kItems and
// indexed, so one test's changes never reach the next.
void TestOrdersSearchIndex::init()
{
    m_scratch = std::make_unique<testsupport::ScratchDatabase>();
    Fill(m_scratch->Db());
    // Blocks of two, so that a search reads several.
    appserver::orders::RebuildStockSearchIndex(m_scratch->Db(), 2);
}

void TestOrdersSearchIndex::cleanup()
{
    m_scratch.reset();
}

void TestOrdersSearchIndex::shouldFindWhatAScanFinds_data()
{
    AddSearchRows();
}

// The scan is first held to the expected codes, then every way of kWays is held to the same
// string, naming the way that differs.
void TestOrdersSearchIndex::shouldFindWhatAScanFinds()
{
    QFETCH(QString, text);
    QFETCH(QString, codes);
    appserver::Database &db = m_scratch->Db();
    // A limit of 1000 and offset 0 take every match of the ten items on one page.
    QCOMPARE(Codes(SearchStock(db, text, 1000, 0, SearchPlan::Scan)), codes);
    for (const Way &way : kWays) {
        QVERIFY2(Codes(SearchStock(db, text, 1000, 0, SearchPlan::Indexed, way.tuning)) == codes,
                 way.name);
    }
}

void TestOrdersSearchIndex::shouldFollowAddedChangedAndRemovedItems_data()
{
    // Each change is plain SQL on stok that writes kod, kodkey or aramakey itself. The index must
    // follow writes that go round both AddItem and RebuildStockSearchIndex.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("renamed away")
        << "UPDATE stok SET adi = 'Disk', aramakey = 'FR-1001 DISK' WHERE id = 1"
        << "BALATASI"
        << "FR-1001"
        << "";
    QTest::newRow("renamed to") << "UPDATE stok SET aramakey = aramakey || ' BALATASI' WHERE id = 4"
                                << "BALATASI"
                                << "FR-1001"
                                << "AB-12|FR-1001";
    QTest::newRow("new code") << "UPDATE stok SET kod = 'ZZ-9', kodkey = 'ZZ9' WHERE id = 6"
                              << "ZZ9"
                              << ""
                              << "ZZ-9";
    QTest::newRow("new number") << "UPDATE stok SET aramakey = 'AB-12 AYNA 99 88-77' WHERE id = 4"
                                << "998877"
                                << ""
                                << "AB-12";
    QTest::newRow("removed") << "DELETE FROM stok WHERE id = 3"
                             << "şişe"
                             << "ŞK-2002"
                             << "";
    QTest::newRow("added") << "INSERT INTO stok (id, kod, adi, kodkey, aramakey)"
                              " VALUES (20, 'AA-1', 'Şişe', 'AA1', 'AA-1 SISE')"
                           << "şişe"
                           << "ŞK-2002"
                           << "AA-1|ŞK-2002";
    // The inserts from here on put a new code between block boundaries cut at init, after the last
    // block's start, or on a code already stored. Each must then be found beside ŞK-2002 in code
    // order.
    QTest::newRow("added between blocks")
        << "INSERT INTO stok (id, kod, adi, kodkey, aramakey)"
           " VALUES (21, 'FR-10012', 'Şişe', 'FR10012', 'FR-10012 SISE')"
        << "şişe"
        << "ŞK-2002"
        << "FR-10012|ŞK-2002";
    QTest::newRow("added after the last block's start")
        << "INSERT INTO stok (id, kod, adi, kodkey, aramakey)"
           " VALUES (22, 'ZZZ-1', 'Şişe', 'ZZZ1', 'ZZZ-1 SISE')"
        << "şişe"
        << "ŞK-2002"
        << "ZZZ-1|ŞK-2002";
    QTest::newRow("added with a code already there")
        << "INSERT INTO stok (id, kod, adi, kodkey, aramakey)"
           " VALUES (23, 'KAP-5', 'Şişe', 'KAP5', 'KAP-5 SISE')"
        << "şişe"
        << "ŞK-2002"
        << "KAP-5|ŞK-2002";
    // Changing the id, or columns outside the keys, must leave the result as it was.
    QTest::newRow("renumbered") << "UPDATE stok SET id = 30 WHERE id = 3"
                                << "şişe"
                                << "ŞK-2002"
                                << "ŞK-2002";
    QTest::newRow("other columns changed") << "UPDATE stok SET kalan = 5, adi = 'x' WHERE id = 3"
                                           << "şişe"
                                           << "ŞK-2002"
                                           << "ŞK-2002";
}

void TestOrdersSearchIndex::shouldFollowAddedChangedAndRemovedItems()
{
    QFETCH(QString, change);
    QFETCH(QString, text);
    QFETCH(QString, before);
    QFETCH(QString, after);
    appserver::Database &db = m_scratch->Db();
    // Searched with the defaults before the change. After it, both the scan and the default search
    // must give the expected codes.
    QCOMPARE(Codes(SearchStock(db, text)), before);
    db.Exec(change);
    QCOMPARE(Codes(SearchStock(db, text, 1000, 0, SearchPlan::Scan)), after);
    QCOMPARE(Codes(SearchStock(db, text)), after);
    // The change left the rest of the index as it was.
    for (const char *other : {"fren", "ön", "04E115", "İÇ"}) {
        const QString t = QString::fromUtf8(other);
        QCOMPARE(Codes(SearchStock(db, t)), Codes(SearchStock(db, t, 1000, 0, SearchPlan::Scan)));
    }
}

// Pages of two at offsets 0 to 4 over the four matches of FR1. At offset 1 the page holds the
// second and third match; at offset 4, past the end, both plans give an empty page.
void TestOrdersSearchIndex::shouldPageLikeAScan()
{
    appserver::Database &db = m_scratch->Db();
    for (int offset = 0; offset < 5; ++offset) {
        QCOMPARE(Codes(SearchStock(db, QStringLiteral("FR1"), 2, offset)),
                 Codes(SearchStock(db, QStringLiteral("FR1"), 2, offset, SearchPlan::Scan)));
    }
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("FR1"), 2, 1)),
             QStringLiteral("FR-10015|IIS-77"));
}

// Each of the eight texts runs with blocks of seven codes and with blocks of one, sixteen rows in
// all.
void TestOrdersSearchIndex::shouldPageManyItemsLikeAScan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codesPerBlock");
    const std::pair<const char *, const char *> texts[] = {
        {"common word", "BALATASI"},
        {"rare word", "SERAMIK"},
        {"two words, one short", "FREN ÖN"},
        {"short words only", "ÖN 7"},
        {"many code prefixes", "ANK"},
        {"code prefix, then the same in the text", "ANK1"},
        {"number as written elsewhere", "04E-17"},
        {"held by none", "KAPLUMBAGA"},
    };
    // Blocks of seven codes; and of one, so there are more blocks than a segment holds.
    for (const int perBlock : {7, 1}) {
        for (const auto &[name, text] : texts) {
            QTest::addRow("%s, %d per block", name, perBlock)
                << QString::fromUtf8(text) << perBlock;
        }
    }
}

// Builds its own database of 240 generated items in place of the one init filled. It then checks
// every page below, on every way, against the scan, comparing codes together with ids.
void TestOrdersSearchIndex::shouldPageManyItemsLikeAScan()
{
    QFETCH(QString, text);
    QFETCH(int, codesPerBlock);
    // 240 items: three makers, codes shared by pairs of items (so the id decides their order),
    // a common word in every fourth item, a rare one in every sixtieth, numbers with blanks, and
    // one maker's code written into other items' numbers.
    m_scratch = std::make_unique<testsupport::ScratchDatabase>();
    appserver::Database &db = m_scratch->Db();
    {
        appserver::Transaction tx(db);
        const char *const makers[] = {"ANK", "BOS", "TOR"};
        for (int id = 1; id <= 240; ++id) {
            // The code is the maker at id % 3 followed by 100 + id % 120. Ids 1 and 121 both give
            // BOS-101, since 120 is a multiple of 3, so each code is held by exactly two items.
            const QString code =
                QStringLiteral("%1-%2").arg(QLatin1String(makers[id % 3])).arg(100 + id % 120);
            // Fren Balatası goes to ids divisible by 4; Ön is added for ids divisible by 3, and
            // Seramik for ids 7, 67, 127 and 187.
            QString name = id % 4 == 0 ? QStringLiteral("Fren Balatası") : QStringLiteral("Disk");
            if (id % 3 == 0)
                name += QStringLiteral(" Ön");
            if (id % 60 == 7)
                name += QStringLiteral(" Seramik");
            // Every fifth item gets the ANK letters and a number as its OEM text, ANK110 for id
            // 10. The others read 04E, id % 20 and id with blanks, 04E 7 7 for id 7.
            const QString oem = id % 5 == 0 ? QStringLiteral("ANK1%1").arg(id)
                                            : QStringLiteral("04E %1 %2").arg(id % 20).arg(id);
            // These byte arrays hold the UTF-8 text that the Item's pointers refer to, and must
            // outlive the AddItem call.
            const QByteArray codeText = code.toUtf8(), nameText = name.toUtf8(),
                             oemText = oem.toUtf8();
            AddItem(db, id, {codeText.constData(), nameText.constData(), oemText.constData()});
        }
        tx.Commit();
    }
    // Items that share a code share a block.
    appserver::orders::RebuildStockSearchIndex(db, codesPerBlock);
    // With one code per block, the blocks must outnumber kBlocksPerSegment, so a search crosses
    // segments; with seven per block this is not required.
    QVERIFY(codesPerBlock > 1 || db.Scalar(appserver::orders::StockBlockCountQuery()).toInt() >
                                     appserver::orders::kBlocksPerSegment);
    struct Page
    {
        int offset, limit;
    };
    // Pages at the start, in the middle and at 238, two rows before the end of 240, plus one page
    // of up to 1000 rows that takes every match.
    const Page pages[] = {{0, 1000}, {0, 7}, {5, 7}, {13, 7}, {39, 7}, {56, 3}, {70, 50}, {238, 7}};
    for (const Page &page : pages) {
        const QString scan =
            CodesAndIds(SearchStock(db, text, page.limit, page.offset, SearchPlan::Scan));
        for (const Way &way : kWays) {
            const QString found = CodesAndIds(
                SearchStock(db, text, page.limit, page.offset, SearchPlan::Indexed, way.tuning));
            if (found != scan) {
                // The message names the way and the page, and shows both lists, the indexed one
                // first.
                QFAIL(qPrintable(QStringLiteral("%1, from %2 (%3):\n  %4\n  scan: %5")
                                     .arg(QLatin1String(way.name))
                                     .arg(page.offset)
                                     .arg(page.limit)
                                     .arg(found, scan)));
            }
        }
    }
}

void TestOrdersSearchIndex::shouldIndexTheItemsOfAnOlderDatabase()
{
    // A database whose items were stored before the index existed.
    QTemporaryDir dir;
    appserver::DatabaseOptions options;
    options.path = dir.filePath(QStringLiteral("older.sqlite"));
    appserver::Database db(options);
    // steps collects CoreSchema and every orders step, while older keeps only CoreSchema and the
    // orders steps of version 1.
    std::vector<appserver::SchemaStep> steps = appserver::CoreSchema();
    std::vector<appserver::SchemaStep> older = steps;
    for (appserver::SchemaStep &step : appserver::OrdersSchema()) {
        if (step.version == 1)
            older.push_back(step);
        // step is copied into older before it is moved into steps; in the other order, older would
        // get a moved-from step.
        steps.push_back(std::move(step));
    }
    appserver::MigrateSchema(db, older);
    Fill(db);
    // Migrating the filled database to every step must index the ten rows already stored. The
    // index must also follow the later delete of id 1, which leaves FR-10015's 04E-115.562 as the
    // only match of 04E 115.
    appserver::MigrateSchema(db, steps);
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("fren"))),
             QStringLiteral("FR-1001|FR-10015|OF-900"));
    db.Exec(QStringLiteral("DELETE FROM stok WHERE id = 1"));
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("04E 115"))), QStringLiteral("FR-10015"));
}

void TestOrdersSearchIndex::shouldBuildTheIndexAgainAfterABulkLoad_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("load done") << false;
    QTest::newRow("load failed") << true;
}

// load adds BLK-1 as id 40 and deletes id 1 in one transaction. When fails is set it throws before
// Commit, and the expected results are those of the table as init left it.
void TestOrdersSearchIndex::shouldBuildTheIndexAgainAfterABulkLoad()
{
    QFETCH(bool, fails);
    appserver::Database &db = m_scratch->Db();
    const auto load = [&] {
        appserver::Transaction tx(db);
        AddItem(db, 40, {"BLK-1", "Şişe Tutucu", "9900 11"});
        db.Exec(QStringLiteral("DELETE FROM stok WHERE id = 1"));
        if (fails)
            throw platform::Error(QStringLiteral("the load broke off"));
        tx.Commit();
    };
    if (fails)
        QVERIFY_THROWS_EXCEPTION(platform::Error, appserver::orders::LoadStockInBulk(db, load));
    else
        appserver::orders::LoadStockInBulk(db, load);
    // After either outcome the index must agree with the table. The later delete of id 3 must
    // reach it too: after the failed load nothing holds şişe, after the done one BLK-1 still does.
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("şişe"))),
             fails ? QStringLiteral("ŞK-2002") : QStringLiteral("BLK-1|ŞK-2002"));
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("04E 115"))),
             fails ? QStringLiteral("FR-1001|FR-10015") : QStringLiteral("FR-10015"));
    // Kept up to date again afterwards.
    db.Exec(QStringLiteral("DELETE FROM stok WHERE id = 3"));
    QCOMPARE(Codes(SearchStock(db, QStringLiteral("şişe"))),
             fails ? QString() : QStringLiteral("BLK-1"));
}

// The search's statements have their values written in on PostgreSQL: what comes back is what
// went in, and a question mark in a literal or a value is not taken for a placeholder.
void TestOrdersSearchIndex::shouldWriteValuesInAsGiven()
{
    // Four values go to the four placeholders outside the quoted literal '?''?', which reads back
    // as ?'?. 1 << 40 checks a value past 32 bits.
    appserver::Database &db = m_scratch->Db();
    const QString awkward = QStringLiteral("O'Neil \\\\ \"?\" ?; DROP TABLE stok; -- İıŞ 😀");
    QSqlQuery query = db.ExecOnce(
        QStringLiteral("SELECT ?, '?''?', ?, ?, (SELECT COUNT(*) FROM stok WHERE kod = ?)"),
        {awkward, qint64(1) << 40, -2.5, QStringLiteral("FR-1001")});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(), awkward);
    QCOMPARE(query.value(1).toString(), QStringLiteral("?'?"));
    QCOMPARE(query.value(2).toLongLong(), qint64(1) << 40);
    QCOMPARE(query.value(3).toDouble(), -2.5);
    QCOMPARE(query.value(4).toInt(), 1);
    // One value too few and one too many both throw platform::Error.
    QVERIFY_THROWS_EXCEPTION(platform::Error, db.ExecOnce(QStringLiteral("SELECT ?, ?"), {1}));
    QVERIFY_THROWS_EXCEPTION(platform::Error, db.ExecOnce(QStringLiteral("SELECT ?"), {1, 2}));
}

// A page's rows are read from PostgreSQL's own result, not through QVariant: the same values.
void TestOrdersSearchIndex::shouldReadValuesAsTheDriverDoes()
{
    // Compares RowReader with QSqlQuery::value on the same SELECT, column by column: texts 0, 1, 2
    // and 6, numbers 3 and 4, and the whole number 5.
    appserver::Database &db = m_scratch->Db();
    const QString sql = QStringLiteral(
        "SELECT kod, adi, oem1, kdv, listefiyat, id, digeradi FROM stok ORDER BY id");
    // Edge values are set first: a negative rate, a price with many digits, a tiny price, and an
    // OEM text with an emoji, a quote and a backslash.
    db.Exec(QStringLiteral("UPDATE stok SET kdv = -0.1, listefiyat = 1234567.891 WHERE id = 3"));
    db.Exec(QStringLiteral("UPDATE stok SET listefiyat = 1e-7, oem1 = ? WHERE id = 5"),
            {QStringLiteral("😀 İıŞ ' \\ x")});
    // Read whole before the other runs: the connection has one statement running at a time.
    QList<QVariantList> expected;
    QSqlQuery byDriver = db.Exec(sql);
    while (byDriver.next()) {
        QVariantList row;
        for (int column = 0; column < 7; ++column)
            row << byDriver.value(column);
        expected << row;
    }
    // One row per item of kItems, ten in all.
    QCOMPARE(expected.size(), qsizetype(std::size(kItems)));
    QSqlQuery direct = db.ExecOnce(sql + QStringLiteral(" LIMIT ?"), {1000});
    const appserver::RowReader reader(direct);
    for (const QVariantList &row : expected) {
        QVERIFY(direct.next());
        for (int text : {0, 1, 2, 6})
            QCOMPARE(reader.Text(text), row[text].toString());
        for (int number : {3, 4})
            QCOMPARE(reader.Number(number), row[number].toDouble());
        QCOMPARE(reader.Whole(5), row[5].toLongLong());
    }
    // The reader's query ends where the driver's did, with no row more.
    QVERIFY(!direct.next());
}

QTEST_GUILESS_MAIN(TestOrdersSearchIndex)
#include "test_orders_searchindex.moc"
