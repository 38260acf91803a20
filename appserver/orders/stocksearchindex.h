#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>

namespace appserver {
class Database;
}

namespace appserver::orders {

// The trigram index the stock search narrows its rows with, so a search reads the few items
// its words can match instead of every item. It indexes one text per item: the search text,
// the search text without blanks and separators, and the code key, so every way a word may
// match (inside the search text, inside the compact text, at the start of the code) is found
// in it. SQLite keeps it in an FTS5 table (trigram tokenizer) filled by triggers; PostgreSQL
// in pg_trgm GIN indexes on the same text, kept in a generated column (stok.aramametin). Either
// way the database keeps it right on every insert, update and delete of stok, whoever makes the
// change.
//
// The items are cut into blocks in code order (stok_blok: the code each block starts at), and
// the index is asked for a range of blocks: a search for a common word reads the first blocks
// only, where its first page of matches is, instead of every match there is. SQLite's entries
// are numbered block by block (kBlockStride); PostgreSQL keeps each item's block in stok.blok,
// set by a trigger, with the table stored in code order (CLUSTER) so that a range of blocks is
// a range of the table. It keeps one index per segment of kBlocksPerSegment blocks (a partial
// index, the block beside the trigrams): a read of whole segments asks each for its trigrams
// alone, whose lists are then as long as a segment's items, not the catalogue's. An item added
// later goes into the block its code falls in; the blocks are cut again (and the table put in
// order again) when the index is built again.
inline constexpr int kItemsPerBlock = 1024;
inline constexpr qint64 kBlockStride = qint64(1) << 40; // above every item id
inline constexpr int kBlocksPerSegment = 64;
// A larger catalogue is cut into larger blocks, so that PostgreSQL keeps at most 32 segments.
inline constexpr int kMaxBlocks = 32 * kBlocksPerSegment;

// Cuts the blocks, creates the index and fills it from the items there are; the orders
// schema's step 2.
void CreateStockSearchIndex(Database &db, int itemsPerBlock = kItemsPerBlock);
// Takes the index away (not the blocks).
void DropStockSearchIndex(Database &db);
// Both: the blocks cut again for the items there are now.
void RebuildStockSearchIndex(Database &db, int itemsPerBlock = kItemsPerBlock);
// PostgreSQL: clears the old row versions building the index left, and marks the table's pages
// all-visible so walks in code order read the index alone. Outside any transaction.
void TidyStockAfterIndexing(Database &db);
// A query for how many blocks there are (1 when there are no items), to ask beside others.
QString StockBlockCountQuery();

// The index the search walks items in code order with (stok_sira: code and id, with the code
// key and the search text beside them, so the words are tested without reading the item), and
// on PostgreSQL the code key in byte order, so a code prefix is a range whatever the
// database's collation; SQLite compares bytes anyway. The orders schema's step 3.
void CreateStockOrderIndexes(Database &db);

// What follows "FROM stok s" so a walk in code order reads stok_sira (SQLite's planner is told;
// PostgreSQL's finds it for the ORDER BY and LIMIT).
QString StockOrderIndexHint(const Database &db);

// The code key as the index compares it, for ranges: the rows whose key starts with `k` are
// those with KEY >= k AND KEY < the key after every such one (NextKey).
QString CodeKeyExpression(const Database &db);

// Runs `load`, which adds many items at once, with the search's indexes taken away, and builds
// them again afterwards in one pass (also when `load` fails): far faster than keeping them up
// to date row by row. Not for a running server: searches meanwhile would fail or scan.
void LoadStockInBulk(Database &db, const std::function<void()> &load);

// Whether any of the words is long enough for the index to narrow the items by.
bool StockIndexNarrows(const QStringList &foldedWords);

// The condition that narrows `s` (stok) to the items of blocks [fromBlock, toBlock) the
// indexed words may match (toBlock INT_MAX: every block from fromBlock on), with its values
// appended to `values`; empty when no word is long enough for the index (three characters), so the
// caller walks. It is a superset: the caller's exact conditions still decide, which also filters
// the shorter words. No read passes `blocks`, the blocks there are (or, before they are
// counted, the end of the first segment).
QString StockIndexCondition(const Database &db, const QStringList &foldedWords, int fromBlock,
                            int toBlock, int blocks, QVariantList &values);

// Where a read that would end before block `toBlock` is better ended, of `blocks`: on
// PostgreSQL at the end of its segment when it covers most of it (the few blocks more cost
// less than asking the index for a range of the segment), elsewhere where it was.
int StockIndexReadEnd(const Database &db, int toBlock, int blocks);

} // namespace appserver::orders
