#include "stocksearch.h"

#include "sqlvalues.h"
#include "stocksearchindex.h"

#include "appserver/data/database.h"
#include "appserver/data/textfold.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace appserver::orders {
namespace {

// The item's search text (code, name and numbers, folded) without the blanks and separators
// numbers are written with, so that "04E1 15561" and "04E115561" meet.
const char *const kCompactSearchText =
    "REPLACE(REPLACE(REPLACE(REPLACE(s.aramakey, ' ', ''), '-', ''), '.', ''), '/', '')";

bool HasDigit(const QString &word)
{
    return std::any_of(word.begin(), word.end(), [](QChar c) { return c.isDigit(); });
}

// One word's condition: the start of the item's code key (the code folded, without its
// dashes) or a part of its search text. A word with a digit may be a number written another
// way, so it is also looked for in the compact search text; that costs a pass over every
// row's text, which plain words spare.
// `codePrefix` false leaves the code out, for rows already known not to start with the word.
QString WordCondition(bool number, bool codePrefix = true)
{
    QString condition =
        codePrefix ? QStringLiteral("(s.kodkey LIKE ? ESCAPE '\\' OR ") : QStringLiteral("(");
    condition += QStringLiteral("s.aramakey LIKE ? ESCAPE '\\'");
    if (number)
        condition +=
            QStringLiteral(" OR %1 LIKE ? ESCAPE '\\'").arg(QLatin1String(kCompactSearchText));
    return condition + QLatin1Char(')');
}

void AddWordValues(QVariantList &values, const QString &word, bool number, bool codePrefix = true)
{
    const QString key = LikeLiteral(CodeKey(word));
    if (codePrefix)
        values << key + QLatin1Char('%');
    values << QLatin1Char('%') + LikeLiteral(word) + QLatin1Char('%');
    if (number)
        values << QLatin1Char('%') + key + QLatin1Char('%');
}

std::vector<StockItem> ReadAll(QSqlQuery query)
{
    std::vector<StockItem> items;
    const RowValues row(query);
    while (query.next()) {
        // A closed item is no longer offered; its past orders still name it.
        StockItem item = ReadStockItem(row);
        if (item.satista)
            items.push_back(std::move(item));
    }
    return items;
}

// Every word's condition, with its values: what decides, whichever way the rows are found.
struct Filter
{
    QString sql;
    QVariantList values;
};

// `firstCodePrefix` false: for rows whose code is known not to start with the first word (the
// walk tests every row it passes, so a test spared counts).
Filter WordsFilter(const QStringList &words, bool firstCodePrefix = true)
{
    Filter filter;
    QStringList conditions;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const bool number = HasDigit(words[i]);
        const bool codePrefix = firstCodePrefix || i > 0;
        conditions << WordCondition(number, codePrefix);
        AddWordValues(filter.values, words[i], number, codePrefix);
    }
    filter.sql = conditions.join(QStringLiteral(" AND "));
    return filter;
}

// The smallest key above every key that starts with `key`, in code point order (which is the
// byte order both databases compare the code key in): its last character raised by one. A key
// is letters and digits, so its last character is never the highest one.
QString NextKey(const QString &key)
{
    QList<uint> codePoints = key.toUcs4();
    ++codePoints.last();
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()),
                             codePoints.size());
}

// The page across the tiers of the order (exact code, code prefix, the rest): each tier gives
// its rows in order, the first `offset` rows of all are passed over and `limit` are kept.
class Page
{
public:
    Page(int offset, int limit) : m_skip(std::max(offset, 0)), m_left(limit) {}

    // Rows a tier is still asked for: those passed over and those kept.
    qint64 Want() const { return m_skip + m_left; }
    bool Full() const { return m_left == 0; }
    // A row known by its id, read whole afterwards (ReadItems).
    void Add(qint64 id)
    {
        if (Take())
            m_rows.push_back({id, std::nullopt});
    }
    // A row read whole already.
    void Add(StockItem &&item)
    {
        if (Take()) {
            const qint64 id = item.id;
            m_rows.push_back({id, std::move(item)});
        }
    }

    struct Row
    {
        qint64 id;
        std::optional<StockItem> item;
    };
    std::vector<Row> &Rows() { return m_rows; }

private:
    bool Take()
    {
        if (m_skip > 0) {
            --m_skip;
            return false;
        }
        if (m_left == 0)
            return false;
        --m_left;
        return true;
    }

    qint64 m_skip;
    qint64 m_left;
    std::vector<Row> m_rows;
};

// The search through the indexes. The code-prefix tiers come from a range of the code key
// index: few rows are sorted, many walked in code order. The rest comes from the trigram
// index, a range of blocks at a time in code order (stocksearchindex.h): a common word fills
// its page from the first blocks, a rare one is found in all of them in one read. Words too
// short for the index are walked in code order instead; such words are common.
//
// Each statement costs a round trip and a plan besides its work, so what sizes the reads is
// asked in one statement first, and a tier known to be empty is not read.
class IndexedSearch
{
public:
    IndexedSearch(Database &db, const QStringList &words, const SearchTuning &tuning, Page &page)
        : m_db(db), m_words(words), m_filter(WordsFilter(words)),
          m_restFilter(WordsFilter(words, false)), m_tuning(tuning),
          m_page(page), m_range{CodeKey(words.first()), NextKey(CodeKey(words.first()))},
          m_inRange(QStringLiteral("%1 >= ? AND %1 < ?").arg(CodeKeyExpression(db))),
          m_outOfRange(QStringLiteral("(%1 < ? OR %1 >= ?)").arg(CodeKeyExpression(db))),
          m_narrows(StockIndexNarrows(words)),
          m_sampleBlocks(std::clamp(tuning.sampleBlocks, 1, kBlocksPerSegment))
    {
    }

    void Run()
    {
        const Survey survey = Ask();
        if (survey.headRows > 0)
            Head(survey.headRows);
        if (!m_page.Full())
            Rest(survey);
    }

private:
    // What the reads are sized by: the rows in the first word's code range (counted up to
    // denseHead), the blocks there are, and the matches outside that range in the first
    // blocks (when the index narrows).
    struct Survey
    {
        int headRows = 0;
        int blocks = 1;
        qint64 sampled = 0;
    };

    Survey Ask()
    {
        QVariantList values = m_range;
        values << m_tuning.denseHead;
        QString sql = QStringLiteral("SELECT (SELECT COUNT(*) FROM (SELECT 1 FROM stok s WHERE %1"
                                     " LIMIT ?) x), (%2)")
                          .arg(m_inRange, StockBlockCountQuery());
        if (m_narrows)
            sql += QStringLiteral(", (SELECT COUNT(*) FROM %1)")
                       .arg(Narrowed(0, m_sampleBlocks, m_sampleBlocks, values));
        QSqlQuery query = m_db.ExecOnce(sql, values);
        Survey survey;
        if (query.next()) {
            survey.headRows = query.value(0).toInt();
            survey.blocks = std::max(query.value(1).toInt(), 1);
            if (m_narrows)
                survey.sampled = query.value(2).toLongLong();
        }
        return survey;
    }

    // Exact code and code prefix: the rows whose code key starts with the first word's.
    void Head(int rows)
    {
        if (rows < m_tuning.denseHead) {
            AddItems(m_db.ExecOnce(QStringLiteral("SELECT %1 FROM stok s WHERE %2 AND %3"
                                                  " ORDER BY CASE WHEN s.kodkey = ? THEN 0"
                                                  " ELSE 1 END, s.kod, s.id LIMIT ?")
                                       .arg(StockItemColumns(), m_inRange, m_filter.sql),
                                   m_range + m_filter.values +
                                       QVariantList{m_range.first(), m_page.Want()}));
            return;
        }
        AddItems(m_db.ExecOnce(QStringLiteral("SELECT %1 FROM stok s WHERE s.kodkey = ? AND %2"
                                              " ORDER BY s.kod, s.id LIMIT ?")
                                   .arg(StockItemColumns(), m_filter.sql),
                               QVariantList{m_range.first()} + m_filter.values +
                                   QVariantList{m_page.Want()}));
        if (!m_page.Full())
            Walk(m_filter, m_inRange + QStringLiteral(" AND s.kodkey <> ?"),
                 m_range + QVariantList{m_range.first()});
    }

    // Every other row, by code.
    void Rest(const Survey &survey)
    {
        if (!m_narrows) {
            // Only short words: the index cannot tell the rows apart.
            Walk(m_restFilter, m_outOfRange, m_range);
            return;
        }
        const int blocks = survey.blocks;
        const int most = m_tuning.maxBlocks > 0 ? m_tuning.maxBlocks : blocks;
        int from = 0;
        int span = Span(survey.sampled, std::min(m_sampleBlocks, blocks), blocks, most);
        qint64 found = 0;
        while (!m_page.Full() && from < blocks) {
            int to = int(std::min<qint64>(blocks, qint64(from) + span));
            if (const int end = StockIndexReadEnd(m_db, to, blocks); end - from <= most)
                to = end;
            // The last read takes every block left: open-ended, the cheapest range to ask for.
            found += Narrow(from, to == blocks ? std::numeric_limits<int>::max() : to, blocks);
            from = to;
            span = Span(found, from, blocks, most);
        }
    }

    // The blocks the rest of the page needs, judged by `matches` in `over` blocks, with a
    // quarter more for blocks that hold fewer. None: the words are rare, and every block left
    // is read at once.
    int Span(qint64 matches, int over, int blocks, int most) const
    {
        const double needed = matches > 0
                                  ? std::ceil(1.25 * double(m_page.Want()) * over / double(matches))
                                  : double(blocks);
        return int(std::clamp(needed, 1.0, double(most)));
    }

    // What follows FROM for the rows of blocks [from, to) of `blocks` the words match outside
    // the first word's code range, its values appended.
    QString Narrowed(int from, int to, int blocks, QVariantList &values) const
    {
        const QString narrowing = StockIndexCondition(m_db, m_words, from, to, blocks, values);
        values << m_range << m_restFilter.values;
        if (m_db.IsSqlite()) {
            // The index's rows are read by id; any other index would only slow that down.
            return QStringLiteral("stok s NOT INDEXED WHERE %1 AND %2 AND %3")
                .arg(narrowing, m_outOfRange, m_restFilter.sql);
        }
        // Behind the fence (OFFSET 0) the narrowing is planned alone, so it reads the trigram
        // index instead of walking the code order for a LIMIT or the code key for the range.
        return QStringLiteral("(SELECT * FROM stok s WHERE %1 OFFSET 0) s WHERE %2 AND %3")
            .arg(narrowing, m_outOfRange, m_restFilter.sql);
    }

    // The rows of blocks [from, to) that the words match, outside the first word's code range,
    // in code order into the page; how many there were.
    qint64 Narrow(int from, int to, int blocks)
    {
        QVariantList values;
        const QString rows = Narrowed(from, to, blocks, values);
        values << m_page.Want();
        return AddItems(
            m_db.ExecOnce(QStringLiteral("SELECT %1 FROM %2 ORDER BY s.kod, s.id LIMIT ?")
                              .arg(StockItemColumns(), rows),
                          values));
    }

    // The rows of `where` that the words match, in code order, into the page.
    void Walk(const Filter &filter, const QString &where, const QVariantList &whereValues)
    {
        // The words first: they turn most rows away, before the code range is compared.
        const QString conditions = filter.sql + QStringLiteral(" AND ") + where;
        QString sql;
        if (m_db.IsSqlite()) {
            sql = QStringLiteral("SELECT s.id FROM stok s%1 WHERE %2 ORDER BY s.kod, s.id LIMIT ?")
                      .arg(StockOrderIndexHint(m_db), conditions);
        } else {
            // PostgreSQL guesses the words' share from its statistics, far too low for common
            // words, and then sorts every matching row instead of walking the index in order.
            // Behind the fence (OFFSET 0) the rows come in code order and the words are tested
            // as they pass.
            sql = QStringLiteral("SELECT s.id FROM (SELECT s.id, s.kod, s.kodkey, s.aramakey"
                                 " FROM stok s ORDER BY s.kod, s.id OFFSET 0) s WHERE %1"
                                 " ORDER BY s.kod, s.id LIMIT ?")
                      .arg(conditions);
        }
        QSqlQuery query =
            m_db.ExecOnce(sql, filter.values + whereValues + QVariantList{m_page.Want()});
        while (query.next())
            m_page.Add(query.value(0).toLongLong());
    }

    qint64 AddItems(QSqlQuery query)
    {
        const RowValues row(query);
        qint64 rows = 0;
        while (query.next()) {
            m_page.Add(ReadStockItem(row));
            ++rows;
        }
        return rows;
    }

    Database &m_db;
    const QStringList &m_words;
    const Filter m_filter;
    const Filter m_restFilter; // for the rows outside the first word's code range
    const SearchTuning &m_tuning;
    Page &m_page;
    // The first word's code key and the key after every key it starts: the code-prefix tiers
    // are the rows in that range, the rest those outside it.
    const QVariantList m_range;
    const QString m_inRange;
    const QString m_outOfRange;
    const bool m_narrows;
    const int m_sampleBlocks;
};

// The page's items in order, those known by their id read now.
std::vector<StockItem> ReadItems(Database &db, std::vector<Page::Row> &rows)
{
    QStringList list;
    for (const Page::Row &row : rows) {
        if (!row.item)
            list << QString::number(row.id);
    }
    if (!list.isEmpty()) {
        const QString joined = list.join(QLatin1Char(','));
        // PostgreSQL plans a list of a thousand values several times slower than one array;
        // SQLite takes the list as it is. The ids are numbers the database gave, so written in
        // directly.
        std::vector<StockItem> found =
            db.IsSqlite()
                ? ReadAll(db.Exec(QStringLiteral("SELECT %1 FROM stok s WHERE s.id IN (%2)")
                                      .arg(StockItemColumns(), joined)))
                : ReadAll(db.ExecOnce(QStringLiteral("SELECT %1 FROM stok s"
                                                     " WHERE s.id = ANY(CAST(? AS bigint[]))")
                                          .arg(StockItemColumns()),
                                      {QLatin1Char('{') + joined + QLatin1Char('}')}));
        QHash<qint64, qsizetype> at;
        at.reserve(qsizetype(rows.size()));
        for (qsizetype i = 0; i < qsizetype(rows.size()); ++i)
            at.insert(rows[size_t(i)].id, i);
        for (StockItem &item : found) {
            const qsizetype i = at.value(item.id, -1);
            if (i >= 0)
                rows[size_t(i)].item = std::move(item);
        }
    }
    // An item removed between the reads is left out, not shown empty; so is a closed one.
    std::vector<StockItem> items;
    items.reserve(rows.size());
    for (Page::Row &row : rows) {
        if (row.item && row.item->satista)
            items.push_back(std::move(*row.item));
    }
    return items;
}

// Every item read and sorted: the reference the indexed search must agree with.
std::vector<StockItem> ScanStock(Database &db, const QStringList &words, int limit, int offset)
{
    const Filter filter = WordsFilter(words);
    const QString first = CodeKey(words.first());
    QVariantList values = filter.values;
    values << first << LikeLiteral(first) + QLatin1Char('%') << limit << std::max(offset, 0);
    return ReadAll(db.Exec(QStringLiteral("SELECT %1 FROM stok s WHERE %2"
                                          " ORDER BY CASE WHEN s.kodkey = ? THEN 0"
                                          " WHEN s.kodkey LIKE ? ESCAPE '\\' THEN 1 ELSE 2 END,"
                                          " s.kod, s.id LIMIT ? OFFSET ?")
                               .arg(StockItemColumns(), filter.sql),
                           values));
}

} // namespace

QStringList SearchWords(const QString &text)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words;
    for (const QString &part : FoldSearchText(text).split(blanks, Qt::SkipEmptyParts)) {
        if (CodeKey(part).isEmpty())
            continue;
        words << part;
        if (words.size() == kMaxSearchWords)
            break;
    }
    return words;
}

QString CodeKey(const QString &foldedWord)
{
    QString key;
    for (const QChar c : foldedWord) {
        if (c.isLetterOrNumber())
            key += c;
    }
    return key;
}

std::vector<StockItem> SearchStock(Database &db, const QString &text, int limit, int offset,
                                   SearchPlan plan, const SearchTuning &tuning)
{
    const QStringList words = SearchWords(text);
    if (words.isEmpty() || limit <= 0)
        return {};
    limit = std::min(limit, kMaxListRows);
    if (plan == SearchPlan::Scan)
        return ScanStock(db, words, limit, offset);
    Page page(offset, limit);
    IndexedSearch(db, words, tuning, page).Run();
    return ReadItems(db, page.Rows());
}

std::vector<StockItem> NewStock(Database &db)
{
    return ReadAll(db.Exec(QStringLiteral("SELECT %1 FROM stok s WHERE s.yeni <> 0"
                                          " ORDER BY s.kod, s.id LIMIT ?")
                               .arg(StockItemColumns()),
                           {kMaxMarketingRows}));
}

std::vector<StockItem> CampaignStock(Database &db)
{
    return ReadAll(db.Exec(QStringLiteral("SELECT %1 FROM stok s"
                                          " WHERE s.kampanyali <> 0 AND s.kampfiyat > 0"
                                          " ORDER BY s.kod, s.id LIMIT ?")
                               .arg(StockItemColumns()),
                           {kMaxMarketingRows}));
}

} // namespace appserver::orders
