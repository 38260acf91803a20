/*
 * Reads the first worksheet of an .xlsx file straight from its zip archive with libzip and
 * QXmlStreamReader. ReadFirstSheet opens the archive, and FirstSheetName follows the workbook and
 * its relationships to the sheet's part. Part unpacks each part into memory under a size cap, and
 * SharedStrings builds the table that string cells point into. The sheet is then streamed once,
 * building each row as a list indexed by column. Failures surface as Error with a Turkish text
 * naming the path.
 */
#include "xlsxreader.h"

#include "common/core/error.h"

#include <QFile>
#include <QHash>
#include <QXmlStreamReader>
#include <memory>
#include <optional>
#include <zip.h>

namespace platform {
namespace {

// A part larger than this is not a list of codes; it is refused rather than unpacked.
constexpr zip_uint64_t kMostPartBytes = 64 * 1024 * 1024;

struct ZipCloser
{
    void operator()(zip_t *z) const { zip_discard(z); }
};
using Archive = std::unique_ptr<zip_t, ZipCloser>;

Error NotAWorkbook(const QString &path)
{
    return Error(QStringLiteral("%1 bir Excel (.xlsx) dosyası değil.").arg(path));
}

// A part of the archive, or nothing when it has none of that name.
std::optional<QByteArray> Part(zip_t *zip, const char *name, const QString &path)
{
    // A missing name returns nothing, so the caller can fall back; a part that is present but
    // unreadable throws.
    const zip_int64_t index = zip_name_locate(zip, name, 0);
    if (index < 0)
        return std::nullopt;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE))
        throw NotAWorkbook(path);
    // Checked before allocating, since the size comes from the archive's own directory.
    if (stat.size > kMostPartBytes)
        throw Error(QStringLiteral("%1 okunamayacak kadar büyük.").arg(path));
    zip_file_t *file = zip_fopen_index(zip, zip_uint64_t(index), 0);
    if (!file)
        throw NotAWorkbook(path);
    QByteArray bytes(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
    zip_fclose(file);
    if (read < 0 || zip_uint64_t(read) != stat.size)
        throw NotAWorkbook(path);
    return bytes;
}

// The text of an <si> or <is>: its <t> runs, without the phonetic guides (<rPh>).
QString RunText(QXmlStreamReader &xml)
{
    const QString end = xml.name().toString();
    QString text;
    // Counts open <rPh> levels, so a <t> inside a phonetic guide is skipped at any depth.
    int phonetic = 0;
    // Reads until the end tag with the starting element's name, so the caller resumes after the
    // whole <si> or <is>.
    while (xml.readNext() != QXmlStreamReader::Invalid) {
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("rPh"))
                ++phonetic;
            else if (xml.name() == QLatin1String("t") && phonetic == 0)
                text += xml.readElementText();
        } else if (xml.isEndElement()) {
            if (xml.name() == QLatin1String("rPh"))
                --phonetic;
            else if (xml.name() == end)
                break;
        }
    }
    return text;
}

QStringList SharedStrings(const QByteArray &xmlText)
{
    QStringList strings;
    QXmlStreamReader xml(xmlText);
    while (!xml.atEnd()) {
        // Each <si> is one entry, in file order, so its position is the index that string cells
        // use.
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("si"))
            strings << RunText(xml);
    }
    return strings;
}

// The sheet part the workbook names first; sheet1 when the workbook does not say.
QByteArray FirstSheetName(zip_t *zip, const QString &path)
{
    const std::optional<QByteArray> workbook = Part(zip, "xl/workbook.xml", path);
    const std::optional<QByteArray> rels = Part(zip, "xl/_rels/workbook.xml.rels", path);
    if (!workbook || !rels)
        return "xl/worksheets/sheet1.xml";
    QString id;
    QXmlStreamReader wb(*workbook);
    // Only the first <sheet> element carrying an attribute whose local name is id is used: the
    // workbook's order decides, not the sheet's name.
    while (!wb.atEnd() && id.isEmpty()) {
        if (wb.readNext() == QXmlStreamReader::StartElement &&
            wb.name() == QLatin1String("sheet")) {
            for (const QXmlStreamAttribute &a : wb.attributes()) {
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            }
        }
    }
    QXmlStreamReader rel(*rels);
    while (!rel.atEnd()) {
        if (rel.readNext() == QXmlStreamReader::StartElement &&
            rel.name() == QLatin1String("Relationship") &&
            rel.attributes().value(QLatin1String("Id")) == id) {
            const QString target = rel.attributes().value(QLatin1String("Target")).toString();
            // Targets are relative to xl/ unless they start with a slash, which makes them
            // archive-absolute: worksheets/sheet1.xml becomes xl/worksheets/sheet1.xml.
            return target.startsWith(QLatin1Char('/')) ? target.mid(1).toUtf8()
                                                       : ("xl/" + target).toUtf8();
        }
    }
    return "xl/worksheets/sheet1.xml";
}

// "BC12" → 54 (0-based column); -1 when the reference has no letters.
int ColumnOf(QStringView reference)
{
    int column = 0, letters = 0;
    for (const QChar c : reference) {
        if (c < u'A' || c > u'Z')
            break;
        column = column * 26 + (c.unicode() - u'A' + 1);
        if (++letters > 3)
            return -1;
    }
    // E.g. BC: B gives 2, then 2 * 26 + 3 = 55, so column 54. Only uppercase letters count; none,
    // or more than three, gives -1.
    return letters ? column - 1 : -1;
}

} // namespace

std::vector<QStringList> ReadFirstSheet(const QString &path, int maxRows)
{
    QFile file(path);
    if (!file.exists())
        throw Error(QStringLiteral("%1 bulunamadı.").arg(path));
    if (file.size() == 0)
        throw Error(QStringLiteral("%1 boş bir dosya.").arg(path));
    int error = 0;
    Archive zip(zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error));
    if (!zip)
        throw NotAWorkbook(path);
    const QByteArray sheetName = FirstSheetName(zip.get(), path);
    const std::optional<QByteArray> sheet = Part(zip.get(), sheetName.constData(), path);
    if (!sheet)
        throw NotAWorkbook(path);
    const std::optional<QByteArray> shared = Part(zip.get(), "xl/sharedStrings.xml", path);
    // A workbook without shared strings is allowed; every s cell then reads as empty.
    const QStringList strings = shared ? SharedStrings(*shared) : QStringList();

    std::vector<QStringList> rows;
    QXmlStreamReader xml(*sheet);
    QStringList row;
    int filled = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("row")) {
            // Rows the file leaves out are empty rows: kept, so a row's number stays right.
            if (!row.isEmpty()) {
                rows.push_back(row);
                // Only rows holding something count toward maxRows; the loop ends right after the
                // row that reaches it.
                if (++filled >= maxRows)
                    break;
            }
            continue;
        }
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("row")) {
            bool ok = false;
            const int number = xml.attributes().value(QLatin1String("r")).toInt(&ok);
            // A row numbered r is placed at index r - 1: e.g. rows 1 and 4 give two empty rows
            // between them. A row without a number is appended where the list stands.
            while (ok && int(rows.size()) < number - 1)
                rows.push_back({});
            row.clear();
        } else if (xml.name() == QLatin1String("c")) {
            const QXmlStreamAttributes attributes = xml.attributes();
            const QString type = attributes.value(QLatin1String("t")).toString();
            int column = ColumnOf(attributes.value(QLatin1String("r")));
            // A cell without a usable reference goes to the next free column.
            if (column < 0)
                column = int(row.size());
            QString value;
            while (xml.readNext() != QXmlStreamReader::Invalid) {
                if (xml.isEndElement() && xml.name() == QLatin1String("c"))
                    break;
                if (!xml.isStartElement())
                    continue;
                if (xml.name() == QLatin1String("v"))
                    value = xml.readElementText();
                else if (xml.name() == QLatin1String("is"))
                    value = RunText(xml);
            }
            if (type == QLatin1String("s")) {
                bool ok = false;
                const int index = value.toInt(&ok);
                // A bad or out-of-range index gives an empty text, not an error.
                value = ok && index >= 0 && index < strings.size() ? strings[index] : QString();
            } else if (type == QLatin1String("b")) {
                // Boolean cells become one of two fixed texts: the first for 1, the second for
                // anything else.
                value = value == QLatin1String("1") ? QStringLiteral("DOĞRU")
                                                    : QStringLiteral("YANLIŞ");
            }
            // Cells past column index 16383 are dropped, so a stray reference cannot grow a row
            // without bound.
            if (column > 16383)
                continue;
            while (row.size() <= column)
                row << QString();
            row[column] = value;
        }
    }
    // A parse error throws only when nothing was read; otherwise the rows read before it are
    // returned.
    if (xml.hasError() && rows.empty())
        throw NotAWorkbook(path);
    return rows;
}

} // namespace platform
