#include "stocksearchindex.h"

#include "sqlvalues.h"
#include "stocksearch.h"

#include "appserver/data/database.h"

#include <algorithm>
#include <limits>

namespace appserver::orders {
namespace {

// The indexed text of a row; `row` names the table or trigger record ("new", "old", "s"), or is
// empty for the bare columns of a column's expression (PostgreSQL keeps it in stok.aramametin).
QString IndexedText(const QString &row)
{
    const QString prefix = row.isEmpty() ? QString() : row + QLatin1Char('.');
    return QStringLiteral("%1aramakey || ' ' || REPLACE(REPLACE(REPLACE(REPLACE(%1aramakey, ' ',"
                          " ''), '-', ''), '.', ''), '/', '') || ' ' || %1kodkey")
        .arg(prefix);
}

constexpr int kTrigram = 3;

bool Indexable(const QString &text)
{
    return text.toUcs4().size() >= kTrigram;
}

// Whether the word's key alone finds every row the word matches: when its only characters
// besides letters and digits are the separators the compact text drops, a row holding the word
// holds its key in that text (and a code starting with the key holds it in the code key). The
// key's trigrams are then enough, and the separators' ("-10", "1.0"), common in numbers, are
// not looked up in vain.
bool KeyFindsWord(const QString &word)
{
    return std::all_of(word.begin(), word.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('.') ||
               c == QLatin1Char('/');
    });
}

// An FTS5 query for the rows whose text holds every trigram of `text`. The table keeps no
// positions (detail=none keeps it small), so a phrase cannot be asked; all its trigrams is a
// superset the exact condition then narrows.
QString TrigramQuery(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    QStringList terms;
    for (qsizetype i = 0; i + kTrigram <= codePoints.size(); ++i) {
        QString trigram = QString::fromUcs4(
            reinterpret_cast<const char32_t *>(codePoints.constData()) + i, kTrigram);
        trigram.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const QString term = QLatin1Char('"') + trigram + QLatin1Char('"');
        if (!terms.contains(term))
            terms << term;
    }
    return QLatin1Char('(') + terms.join(QLatin1String(" AND ")) + QLatin1Char(')');
}

// The block range of a read, cut at the segments of the PostgreSQL index: the arm of segment
// `segment` for blocks [fromBlock, toBlock) (toBlock INT_MAX: to the last block). A bound is
// asked of the index only where the range cuts the segment; a whole segment is read by its
// trigrams alone, the block key left out.
QString SegmentArm(int segment, int fromBlock, int toBlock, const QString &conditions,
                   const QVariantList &likes, QVariantList &values)
{
    const int first = segment * kBlocksPerSegment;
    const int end = first + kBlocksPerSegment;
    QString arm = QStringLiteral("(s.blok / %1 = %2").arg(kBlocksPerSegment).arg(segment);
    if (fromBlock > first) {
        arm += QStringLiteral(" AND s.blok >= ?");
        values << fromBlock;
    }
    if (toBlock < end) {
        arm += QStringLiteral(" AND s.blok < ?");
        values << toBlock;
    }
    values << likes;
    return arm + QStringLiteral(" AND ") + conditions + QLatin1Char(')');
}

QString PgCondition(const QStringList &words, int fromBlock, int toBlock, int blocks,
                    QVariantList &values)
{
    const QString text = QStringLiteral("s.aramametin LIKE ? ESCAPE '\\'");
    QStringList conditions;
    QVariantList likes;
    for (const QString &word : words) {
        const QString key = CodeKey(word);
        if (!Indexable(key))
            continue;
        const QString likeWord = QLatin1Char('%') + LikeLiteral(word) + QLatin1Char('%');
        if (key == word || KeyFindsWord(word)) {
            likes << QLatin1Char('%') + LikeLiteral(key) + QLatin1Char('%');
            conditions << text;
            continue;
        }
        likes << likeWord;
        likes << QLatin1Char('%') + LikeLiteral(key) + QLatin1Char('%');
        conditions << QLatin1Char('(') + text + QLatin1String(" OR ") + text + QLatin1Char(')');
    }
    if (conditions.isEmpty())
        return {};
    // Each segment's index is asked apart (PostgreSQL picks a partial index only for a
    // condition that names its segment), the words repeated in each arm.
    const QString matching = conditions.join(QLatin1String(" AND "));
    const int last = std::max(std::min(toBlock, blocks), fromBlock + 1) - 1;
    QStringList arms;
    for (int segment = fromBlock / kBlocksPerSegment; segment <= last / kBlocksPerSegment;
         ++segment)
        arms << SegmentArm(segment, fromBlock, toBlock, matching, likes, values);
    return QLatin1Char('(') + arms.join(QLatin1String(" OR ")) + QLatin1Char(')');
}

QString SqliteCondition(const QStringList &words, int fromBlock, int toBlock, QVariantList &values)
{
    QStringList queries;
    for (const QString &word : words) {
        const QString key = CodeKey(word);
        // The key is the word's letters and digits; when it is too short the word may match
        // at the start of a code with fewer characters than the index can look for.
        if (!Indexable(key))
            continue;
        queries << (key == word || KeyFindsWord(word)
                        ? TrigramQuery(key)
                        : QLatin1Char('(') + TrigramQuery(word) + QLatin1String(" OR ") +
                              TrigramQuery(key) + QLatin1Char(')'));
    }
    if (queries.isEmpty())
        return {};
    values << queries.join(QLatin1String(" AND ")) << fromBlock * kBlockStride;
    QString upTo;
    if (toBlock < std::numeric_limits<int>::max()) {
        upTo = QStringLiteral(" AND rowid < ?");
        values << toBlock * kBlockStride;
    }
    return QStringLiteral("s.id IN (SELECT rowid & %1 FROM stok_ara WHERE stok_ara MATCH ?"
                          " AND rowid >= ?%2)")
        .arg(kBlockStride - 1)
        .arg(upTo);
}

// The block of the item a row names (`row`: "new", "old" or "s"): the last block starting at
// or before its code. The blocks only change when the index is built again, so an item's
// block is the same when it is indexed and when it is taken out again.
QString BlockOf(const QString &row)
{
    return QStringLiteral("COALESCE((SELECT b.no FROM stok_blok b WHERE b.alt_kod <= %1.kod"
                          " ORDER BY b.alt_kod DESC LIMIT 1), 0)")
        .arg(row);
}

// SQLite's index entry of a row: its block above its id, so the index gives rows block by
// block (in code order) and a range of blocks is a range of entries.
QString SqliteEntry(const QString &row)
{
    return QStringLiteral("(%1 * %2 + %3.id)").arg(BlockOf(row)).arg(kBlockStride).arg(row);
}

// The items in code order, cut into blocks of about `itemsPerBlock` that start at distinct
// codes, so that items sharing a code share a block.
void DivideIntoBlocks(Database &db, int itemsPerBlock)
{
    // A larger catalogue gets larger blocks rather than more: PostgreSQL keeps an index per
    // segment of blocks, and plans every statement on stok past each of them.
    const qint64 codes =
        db.Scalar(QStringLiteral("SELECT COUNT(DISTINCT kod) FROM stok")).toLongLong();
    itemsPerBlock =
        int(std::max<qint64>({qint64(itemsPerBlock), 1, (codes + kMaxBlocks - 1) / kMaxBlocks}));
    db.Exec(QStringLiteral("CREATE TABLE IF NOT EXISTS stok_blok (no INTEGER PRIMARY KEY,"
                           " alt_kod TEXT NOT NULL UNIQUE)"));
    db.Exec(QStringLiteral("DELETE FROM stok_blok"));
    db.Exec(QStringLiteral("INSERT INTO stok_blok (no, alt_kod)"
                           " SELECT (n - 1) / ?, kod FROM (SELECT kod, ROW_NUMBER() OVER"
                           " (ORDER BY kod) AS n FROM (SELECT DISTINCT kod FROM stok) d) r"
                           " WHERE (n - 1) % ? = 0"),
            {itemsPerBlock, itemsPerBlock});
}

} // namespace

void CreateStockSearchIndex(Database &db, int itemsPerBlock)
{
    DivideIntoBlocks(db, itemsPerBlock);
    if (!db.IsSqlite()) {
        // Both trusted since PostgreSQL 13: the database's owner may create them. btree_gin
        // puts the block beside the trigrams in one index.
        db.Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        db.Exec(QStringLiteral("CREATE EXTENSION IF NOT EXISTS btree_gin"));
        db.Exec(QStringLiteral("ALTER TABLE stok ADD COLUMN IF NOT EXISTS blok integer NOT NULL"
                               " DEFAULT 0"));
        // The indexed text kept in the row, so that the index's recheck of each row it finds
        // reads it instead of building it: four REPLACEs over the search text cost more than
        // the rest of reading the row.
        db.Exec(QStringLiteral("ALTER TABLE stok ADD COLUMN IF NOT EXISTS aramametin text"
                               " GENERATED ALWAYS AS (%1) STORED")
                    .arg(IndexedText({})));
        db.Exec(QStringLiteral("CREATE OR REPLACE FUNCTION stok_blok_bul() RETURNS trigger"
                               " LANGUAGE plpgsql AS $$ BEGIN NEW.blok := %1; RETURN NEW; END $$")
                    .arg(BlockOf(QStringLiteral("NEW"))));
        db.Exec(QStringLiteral("DROP TRIGGER IF EXISTS stok_blok_bul ON stok"));
        db.Exec(QStringLiteral("CREATE TRIGGER stok_blok_bul BEFORE INSERT OR UPDATE OF kod"
                               " ON stok FOR EACH ROW EXECUTE FUNCTION stok_blok_bul()"));
        db.Exec(QStringLiteral("UPDATE stok s SET blok = %1 WHERE s.blok <> %1")
                    .arg(BlockOf(QStringLiteral("s"))));
        // The index gives rows in the table's order, not the blocks': unless the table is in
        // code order, a block's rows are spread over all of it and the index reads every
        // trigram's whole list to find them. (A new database has no code index yet; the step
        // that adds it builds this index again.)
        if (db.Scalar(QStringLiteral("SELECT to_regclass('stok_sira') IS NOT NULL")).toBool())
            db.Exec(QStringLiteral("CLUSTER stok USING stok_sira"));
        // One index per segment of blocks: a read of whole segments then asks only for the
        // trigrams, in lists as long as a segment's items, and a range inside one collects
        // only that segment's blocks.
        const int segments =
            (db.Scalar(StockBlockCountQuery()).toInt() + kBlocksPerSegment - 1) / kBlocksPerSegment;
        for (int segment = 0; segment < segments; ++segment) {
            db.Exec(QStringLiteral("CREATE INDEX stok_ara_%1 ON stok USING gin (blok, aramametin"
                                   " gin_trgm_ops) WHERE blok / %2 = %1")
                        .arg(segment)
                        .arg(kBlocksPerSegment));
        }
        db.Exec(QStringLiteral("ANALYZE stok"));
        return;
    }
    // Contentless: the text is in stok already. Such a table forgets a row only when told the
    // entry and text it was indexed with, which the triggers have in "old".
    db.Exec(QStringLiteral("CREATE VIRTUAL TABLE stok_ara USING fts5(metin,"
                           " tokenize = 'trigram', content = '', detail = 'none')"));
    const QString add =
        QStringLiteral("INSERT INTO stok_ara (rowid, metin) VALUES (%1, %2);")
            .arg(SqliteEntry(QStringLiteral("new")), IndexedText(QStringLiteral("new")));
    const QString remove =
        QStringLiteral("INSERT INTO stok_ara (stok_ara, rowid, metin) VALUES ('delete', %1, %2);")
            .arg(SqliteEntry(QStringLiteral("old")), IndexedText(QStringLiteral("old")));
    db.Exec(
        QStringLiteral("CREATE TRIGGER stok_ara_ekle AFTER INSERT ON stok BEGIN %1 END").arg(add));
    db.Exec(QStringLiteral("CREATE TRIGGER stok_ara_sil AFTER DELETE ON stok BEGIN %1 END")
                .arg(remove));
    db.Exec(QStringLiteral("CREATE TRIGGER stok_ara_degis AFTER UPDATE OF id, kod, kodkey,"
                           " aramakey ON stok BEGIN %1 %2 END")
                .arg(remove, add));
    db.Exec(QStringLiteral("INSERT INTO stok_ara (rowid, metin) SELECT %1, %2 FROM stok s")
                .arg(SqliteEntry(QStringLiteral("s")), IndexedText(QStringLiteral("s"))));
}

void DropStockSearchIndex(Database &db)
{
    if (db.IsSqlite()) {
        for (const char *trigger : {"stok_ara_ekle", "stok_ara_sil", "stok_ara_degis"})
            db.Exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
        db.Exec(QStringLiteral("DROP TABLE IF EXISTS stok_ara"));
        return;
    }
    // The segments' indexes, however many the last build made, and the single index of
    // databases made before them.
    QSqlQuery names = db.Exec(QStringLiteral("SELECT indexname FROM pg_indexes WHERE tablename ="
                                             " 'stok' AND schemaname = current_schema() AND"
                                             " indexname ~ '^stok_ara(_[0-9]+)?$'"));
    QStringList indexes;
    while (names.next())
        indexes << names.value(0).toString();
    for (const QString &index : indexes)
        db.Exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(index));
    // Without its trigger a bulk load does not look up every new item's block; building the
    // index again sets them all.
    db.Exec(QStringLiteral("DROP TRIGGER IF EXISTS stok_blok_bul ON stok"));
}

void RebuildStockSearchIndex(Database &db, int itemsPerBlock)
{
    DropStockSearchIndex(db);
    CreateStockSearchIndex(db, itemsPerBlock);
}

void TidyStockAfterIndexing(Database &db)
{
    if (!db.IsSqlite())
        db.Exec(QStringLiteral("VACUUM (ANALYZE) stok"));
}

QString StockBlockCountQuery()
{
    return QStringLiteral("SELECT COALESCE(MAX(no), 0) + 1 FROM stok_blok");
}

void CreateStockOrderIndexes(Database &db)
{
    if (db.IsSqlite()) {
        // The id is named so that equal codes keep their order by id, as the search sorts.
        db.Exec(QStringLiteral("CREATE INDEX stok_sira ON stok(kod, id, kodkey, aramakey)"));
        return;
    }
    db.Exec(QStringLiteral("CREATE INDEX stok_sira ON stok (kod, id) INCLUDE (kodkey, aramakey)"));
    db.Exec(QStringLiteral("CREATE INDEX stok_kodkey_bayt ON stok ((kodkey COLLATE \"C\"))"));
    // PostgreSQL plans the walk and the code ranges from statistics, which a new expression
    // index has none of until the table is analysed (after a bulk load, none are fresh).
    db.Exec(QStringLiteral("ANALYZE stok"));
}

QString StockOrderIndexHint(const Database &db)
{
    return db.IsSqlite() ? QStringLiteral(" INDEXED BY stok_sira") : QString();
}

QString CodeKeyExpression(const Database &db)
{
    return db.IsSqlite() ? QStringLiteral("s.kodkey") : QStringLiteral("(s.kodkey COLLATE \"C\")");
}

void LoadStockInBulk(Database &db, const std::function<void()> &load)
{
    {
        Transaction tx(db);
        DropStockSearchIndex(db);
        if (!db.IsSqlite())
            db.Exec(QStringLiteral("DROP INDEX IF EXISTS stok_kodkey_bayt"));
        db.Exec(QStringLiteral("DROP INDEX IF EXISTS stok_sira"));
        tx.Commit();
    }
    const auto rebuild = [&db] {
        Transaction tx(db);
        // The code index first: on PostgreSQL the search index puts the table in its order.
        CreateStockOrderIndexes(db);
        CreateStockSearchIndex(db);
        tx.Commit();
        TidyStockAfterIndexing(db);
    };
    try {
        load();
    } catch (...) {
        rebuild();
        throw;
    }
    rebuild();
}

bool StockIndexNarrows(const QStringList &foldedWords)
{
    return std::any_of(foldedWords.begin(), foldedWords.end(),
                       [](const QString &word) { return Indexable(CodeKey(word)); });
}

QString StockIndexCondition(const Database &db, const QStringList &foldedWords, int fromBlock,
                            int toBlock, int blocks, QVariantList &values)
{
    return db.IsSqlite() ? SqliteCondition(foldedWords, fromBlock, toBlock, values)
                         : PgCondition(foldedWords, fromBlock, toBlock, blocks, values);
}

int StockIndexReadEnd(const Database &db, int toBlock, int blocks)
{
    const int into = toBlock % kBlocksPerSegment;
    if (db.IsSqlite() || toBlock >= blocks || into < kBlocksPerSegment * 3 / 4)
        return toBlock;
    return std::min(blocks, toBlock - into + kBlocksPerSegment);
}

} // namespace appserver::orders
