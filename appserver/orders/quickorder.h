#pragma once

#include "caller.h"
#include "pricing.h"
#include "stockitems.h"

#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DataSet;
}
namespace appserver {
class Database;
}

// The server's side of ordering a whole list at once: many codes matched in one call, many
// basket lines added in one transaction (the extension methods StokEslestir and SepetEkleToplu,
// docs/protocol.md "Extensions").
namespace appserver::orders {

inline constexpr int kMaxQuickOrderLines = 1000; // codes or lines in one call
inline constexpr int kMaxCandidates = 20;        // items kept for one code

// The SQL expression that gives a column's match key as server::MatchKey gives it in C++.
QString MatchKeyExpression(const QString &column);
// The indexes the matching reads (one per compared column); the orders schema's step 6.
QStringList MatchIndexStatements();
// Runs `load`, which adds many items at once, with those indexes taken away, and builds them
// again afterwards (also when `load` fails): far faster than keeping them row by row.
void LoadWithoutMatchIndexes(Database &db, const std::function<void()> &load);

// One code's matching item: `sira` is the code's place in the list asked for.
struct MatchedItem
{
    int sira = 0;
    StockItem item;
};

// Items still sold whose code, barcode, finish code or one of the OEM numbers has the match
// key of one of `codes`; every match of a code, at most kMaxCandidates of it, by code.
std::vector<MatchedItem> MatchCodes(Database &db, const QStringList &codes);
// SIRA and the columns of the stock list the client reads for a line.
std::unique_ptr<platform::DataSet> MatchTable(const std::vector<MatchedItem> &matches,
                                              const DiscountRates &customerRates);

struct BatchLine
{
    qint64 stokno = 0;
    double miktar = 0;
    std::optional<double> fiyat; // counts only for a caller who may set basket prices
};

// Each line's basket line number, or the reason it was refused. When any line is refused
// nothing is added and every line number is 0.
struct BatchOutcome
{
    std::vector<qint64> sirano;
    QStringList errors; // empty for a line that was fine
    bool Added() const;
};

// All lines or none, in one transaction.
BatchOutcome AddAllOrNone(Database &db, const Caller &caller, const std::vector<BatchLine> &lines);
std::unique_ptr<platform::DataSet> BatchTable(const BatchOutcome &outcome);

} // namespace appserver::orders
