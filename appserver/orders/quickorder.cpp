/*
 * Matches a list of typed codes to stock items and adds many basket lines in one call. Codes and
 * columns are compared by a match key. MatchKeyExpression builds in SQL what server::MatchKey
 * computes in C++, and MatchIndexStatements indexes that expression per column, so MatchCodes
 * finds every code's items with one query. MatchTable and BatchTable turn the results into
 * DataSets for the client. AddAllOrNone adds through Basket in one transaction and commits only
 * when every line was accepted. LoadWithoutMatchIndexes drops the indexes around a bulk load and
 * recreates them afterwards.
 */
#include "quickorder.h"

#include "basket.h"
#include "catalogue.h"

#include "appserver/data/database.h"
#include "appserver/transport/requesterror.h"
#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/contract/extensionmethods.h"

#include <QHash>
#include <algorithm>

namespace appserver::orders {
namespace {

// The columns compared, and the names of their keys selected beside them (fixed texts: rows
// are read by the address of the name asked for).
const char *const kMatchColumns[] = {"kod",  "barkodno", "finishkod", "oem1",
                                     "oem2", "oem3",     "oem4",      "oemno"};
// Entry i is the alias MatchCodes gives column i of kMatchColumns; the static_assert there checks
// that the two arrays have the same length.
const char *const kKeyNames[] = {"key_kod",  "key_barkodno", "key_finishkod", "key_oem1",
                                 "key_oem2", "key_oem3",     "key_oem4",      "key_oemno"};

// What server::MatchKey replaces, as (from, to) pairs.
const char *const kReplaced[][2] = {{" ", ""},  {"\t", ""}, {"\u00A0", ""}, {"-", ""},  {".", ""},
                                    {"/", ""},  {"_", ""},  {"\\", ""},     {"ğ", "G"}, {"Ğ", "G"},
                                    {"ü", "U"}, {"Ü", "U"}, {"ş", "S"},     {"Ş", "S"}, {"ı", "I"},
                                    {"İ", "I"}, {"ö", "O"}, {"Ö", "O"},     {"ç", "C"}, {"Ç", "C"}};

// The stock list columns a quick-order line reads.
const char *const kCopied[] = {
    "STOK_STOKNO", "BARKOD",      "ADI",   "MARKA",    "FINISHKOD", "MODEL",
    "DURUM",       "KDV",         "FIYAT", "IND1",     "IND2",      "IND3",
    "IND4",        "INDIRIMYAZI", "K",     "NETFIYAT", "KDVDAHIL",  "BARKOD_BARKODNO",
    "OEM1",        "OEM2",        "OEM3",  "OEM4",     "OEMNO"};

} // namespace

// Each pair wraps the expression built so far, so the first pair is applied innermost: kod becomes
// REPLACE(kod, ' ', ''), which the next pair wraps again, and UPPER is the outermost call.
QString MatchKeyExpression(const QString &column)
{
    QString sql = column;
    for (const auto &pair : kReplaced)
        sql = QStringLiteral("REPLACE(%1, '%2', '%3')")
                  .arg(sql, QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
    // Only a-z remain to be raised: every other letter that folds has been replaced.
    return QStringLiteral("UPPER(%1)").arg(sql);
}

// One expression index per compared column, named stok_eslesme_ plus the column; IF NOT EXISTS
// lets the statements run again on a database that already has them.
QStringList MatchIndexStatements()
{
    QStringList statements;
    for (const char *column : kMatchColumns) {
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS stok_eslesme_%1 ON stok ((%2))")
                          .arg(QLatin1String(column), MatchKeyExpression(QLatin1String(column)));
    }
    return statements;
}

void LoadWithoutMatchIndexes(Database &db, const std::function<void()> &load)
{
    // Dropped first, so the load does not update eight expression indexes for every row it adds.
    for (const char *column : kMatchColumns)
        db.Exec(QStringLiteral("DROP INDEX IF EXISTS stok_eslesme_%1").arg(QLatin1String(column)));
    // The destructor runs on the way out, so the indexes are rebuilt whether `load` returns or
    // throws.
    struct Rebuild
    {
        Database &db;
        ~Rebuild()
        {
            for (const QString &statement : MatchIndexStatements())
                db.Exec(statement);
        }
    } rebuild{db};
    load();
}

std::vector<MatchedItem> MatchCodes(Database &db, const QStringList &codes)
{
    // The limit counts every code asked for, before codes with empty keys are skipped.
    if (codes.size() > kMaxQuickOrderLines)
        throw platform::Error(QStringLiteral("At most %1 codes can be matched at once, not %2")
                                  .arg(kMaxQuickOrderLines)
                                  .arg(codes.size()));
    // Each distinct key once; a key names every place it was asked at.
    QHash<QString, QList<int>> places;
    QStringList keys;
    // A code whose key is empty is skipped. Two codes with the same key share one entry: keys
    // holds it once for the query, and places lists both positions.
    for (int i = 0; i < codes.size(); ++i) {
        const QString key = server::MatchKey(codes[i]);
        if (key.isEmpty())
            continue;
        auto it = places.find(key);
        if (it == places.end()) {
            keys << key;
            it = places.insert(key, {});
        }
        it->append(i);
    }
    if (keys.isEmpty())
        return {};

    // One placeholder per distinct key: three keys give "?,?,?".
    const QString list = QStringLiteral("?,").repeated(keys.size()).chopped(1);
    QStringList selected, conditions;
    QVariantList values;
    // Each column adds its key to the select list and its own IN list, so the bound values are the
    // key list repeated once per column, in condition order: 8 columns and 3 keys bind 24 values.
    for (const char *column : kMatchColumns) {
        const QString expr = MatchKeyExpression(QStringLiteral("s.") + QLatin1String(column));
        selected << QStringLiteral("%1 AS key_%2").arg(expr, QLatin1String(column));
        static_assert(std::size(kKeyNames) == std::size(kMatchColumns));
        conditions << QStringLiteral("%1 IN (%2)").arg(expr, list);
        for (const QString &key : keys)
            values << key;
    }
    QSqlQuery query = db.Exec(QStringLiteral("SELECT %1, %2 FROM stok s WHERE s.satista <> 0 AND"
                                             " (%3) ORDER BY s.kod, s.id")
                                  .arg(StockItemColumns(), selected.join(QLatin1String(", ")),
                                       conditions.join(QLatin1String(" OR "))),
                              values);
    std::vector<MatchedItem> matches;
    // Counts the items already kept for each place in `codes`.
    QHash<int, int> kept; // per place
    const RowValues row(query);
    while (query.next()) {
        const StockItem item = ReadStockItem(row);
        // An item whose code and OEM number both match one code is that code's match once.
        QList<int> placesOfItem;
        // One item can match the same place through several columns; placesOfItem holds each place
        // once, so the item is kept once for it.
        for (const char *name : kKeyNames) {
            for (int place : places.value(row.Text(name))) {
                if (!placesOfItem.contains(place))
                    placesOfItem << place;
            }
        }
        for (int place : placesOfItem) {
            int &count = kept[place];
            // Rows arrive ordered by s.kod, so the kMaxCandidates kept for a place are the first
            // by code, and later items for it are dropped.
            if (count >= kMaxCandidates)
                continue;
            ++count;
            matches.push_back({place, item});
        }
    }
    // Groups the matches by place; being stable, it keeps each place's items in the code order the
    // query gave.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const MatchedItem &a, const MatchedItem &b) { return a.sira < b.sira; });
    return matches;
}

std::unique_ptr<platform::DataSet> MatchTable(const std::vector<MatchedItem> &matches,
                                              const DiscountRates &customerRates)
{
    std::vector<StockItem> items;
    items.reserve(matches.size());
    for (const MatchedItem &m : matches)
        items.push_back(m.item);
    // Prices the items for the customer; row r of this list belongs to matches[r], and the copy
    // loop below reads it by that index.
    const std::unique_ptr<platform::DataSet> list = StockListTable(items, customerRates);

    auto table = std::make_unique<platform::DataSet>();
    platform::Field &sira = table->AddField(QStringLiteral("SIRA"), platform::FieldType::Integer);
    std::vector<std::pair<const platform::Field *, platform::Field *>> copied;
    // Each column of kCopied is recreated with the list's name, type and size, and the pairs keep
    // source and target so rows are copied without a name lookup.
    for (const char *name : kCopied) {
        const platform::Field &from = list->FieldByName(QLatin1String(name));
        copied.emplace_back(&from,
                            &table->AddField(from.FieldName(), from.DataType(), from.Size()));
    }
    for (int r = 0; r < int(matches.size()); ++r) {
        sira.AppendInt(matches[size_t(r)].sira);
        for (const auto &[from, to] : copied)
            to->AppendVariant(from->ValueAt(r));
    }
    table->EndAppend();
    table->Open();
    return table;
}

// True when no line has an error text; an empty list also gives true.
bool BatchOutcome::Added() const
{
    return std::all_of(errors.begin(), errors.end(), [](const QString &e) { return e.isEmpty(); });
}

BatchOutcome AddAllOrNone(Database &db, const Caller &caller, const std::vector<BatchLine> &lines)
{
    if (lines.empty() || int(lines.size()) > kMaxQuickOrderLines)
        throw platform::Error(QStringLiteral("A basket batch holds 1 to %1 lines, not %2")
                                  .arg(kMaxQuickOrderLines)
                                  .arg(lines.size()));
    BatchOutcome outcome;
    outcome.sirano.assign(lines.size(), 0);
    outcome.errors = QStringList(qsizetype(lines.size()), QString());
    Transaction tx(db);
    Basket basket(db);
    // Lines are added in order. A platform::Error only marks its own line and the loop goes on, so
    // every refused line gets its reason in one answer.
    for (size_t i = 0; i < lines.size(); ++i) {
        try {
            outcome.sirano[i] =
                basket.AddWithin(caller, lines[i].stokno, lines[i].miktar, lines[i].fiyat);
        } catch (const InternalError &) {
            throw; // the database's own fault: the whole call fails
        } catch (const platform::Error &e) {
            outcome.errors[qsizetype(i)] = e.Message();
        }
    }
    if (!outcome.Added()) {
        // The numbers of lines already added are reset before the uncommitted transaction rolls
        // back, so the answer names no basket line that will not exist.
        std::fill(outcome.sirano.begin(), outcome.sirano.end(), 0);
        return outcome; // the transaction rolls back
    }
    tx.Commit();
    return outcome;
}

// One row per line: SIRA is the line's place from 0, SIRANO the basket line number or 0, HATA the
// reason or an empty text.
std::unique_ptr<platform::DataSet> BatchTable(const BatchOutcome &outcome)
{
    auto table = std::make_unique<platform::DataSet>();
    platform::Field &sira = table->AddField(QStringLiteral("SIRA"), platform::FieldType::Integer);
    platform::Field &sirano =
        table->AddField(QStringLiteral("SIRANO"), platform::FieldType::Integer);
    platform::Field &hata =
        table->AddField(QStringLiteral("HATA"), platform::FieldType::String, 200);
    for (size_t i = 0; i < outcome.sirano.size(); ++i) {
        sira.AppendInt(qint64(i));
        sirano.AppendInt(outcome.sirano[i]);
        hata.AppendString(outcome.errors[qsizetype(i)]);
    }
    table->EndAppend();
    table->Open();
    return table;
}

} // namespace appserver::orders
