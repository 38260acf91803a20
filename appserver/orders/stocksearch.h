#pragma once

#include "stockitems.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace appserver {
class Database;
}

namespace appserver::orders {

inline constexpr int kMaxSearchWords = 5;      // further words are not used
inline constexpr int kMaxListRows = 1000;      // no search answers with more items than this
inline constexpr int kMaxMarketingRows = 5000; // nor the new-item or campaign list

// The words of a search text, folded to plain upper-case Latin letters; words without a letter
// or digit are dropped, and only the first kMaxSearchWords are kept.
QStringList SearchWords(const QString &text);

// A word's letters and digits alone, as codes and OEM numbers are compared ("04E-115 561"
// finds "04E115561").
QString CodeKey(const QString &foldedWord);

// Items whose every word matches the start of the item's code or a part of its folded search
// text (stok.aramakey: code, name and numbers); a word with a digit also matches the search
// text with its blanks and separators taken out, so numbers meet however they are written.
// Exact code matches come first, then code prefixes, then the rest by code. At most `limit`
// items from `offset`. A text without usable words finds nothing.
//
// Indexed reads the items through the indexes (stocksearchindex.h): the code-prefix tiers from
// the code key, the rest from the trigram index a range of blocks at a time in code order, so a
// common word stops after the blocks that fill its page. Scan reads every item instead, the
// reference the indexed search must agree with.
enum class SearchPlan { Indexed, Scan };

// How the indexed search goes; the defaults suit any size. Tests set them to force each way
// on a few items.
struct SearchTuning
{
    // Code-prefix matches from which they are walked in code order instead of sorted.
    int denseHead = 4000;
    // Blocks whose matches are counted before the trigram index is read: the first read
    // covers as many blocks as that count says the page needs, the next ones as many as the
    // matches found so far say it still needs.
    int sampleBlocks = 4;
    // The most blocks one read covers; 0: no limit.
    int maxBlocks = 0;
};

std::vector<StockItem> SearchStock(Database &db, const QString &text, int limit = kMaxListRows,
                                   int offset = 0, SearchPlan plan = SearchPlan::Indexed,
                                   const SearchTuning &tuning = {});

// The new items, or the campaign items, by code; at most kMaxMarketingRows.
std::vector<StockItem> NewStock(Database &db);
std::vector<StockItem> CampaignStock(Database &db);

} // namespace appserver::orders
