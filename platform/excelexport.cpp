/*
 * Exports a grid to a worksheet file in two steps. TakeExcelSheet copies the captions, the fields
 * the columns need and the row order out of the model. WriteExcel then streams that copy through
 * the xlsxwriter library, reporting progress and allowing cancellation. SheetWriter turns each
 * field type into a number, boolean, date or text cell. It keeps only the first library error, so
 * the loop runs to the end and failure is judged once. The file name always ends in .xlsx, and
 * failures are thrown as Error with a readable reason.
 */
#include "excelexport.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "platform/gridmodel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cmath>
#include <memory>
#include <xlsxwriter.h>

namespace platform {

namespace {

// Longer text is cut to this many UTF-16 units.
constexpr qsizetype kMaxCellText = 32767; // characters a worksheet cell holds
constexpr double kFirstExactSerial = 61;  // worksheet serial days agree with ours from 1 March 1900

struct WorkbookFree
{
    void operator()(lxw_workbook *workbook) const { lxw_workbook_free(workbook); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// "report.csv" becomes "report.xlsx", "list." becomes "list.xlsx", and "data" becomes "data.xlsx".
QString WorkbookFileName(const QString &fileName)
{
    const QFileInfo info(fileName);
    QString base = fileName;
    if (!info.suffix().isEmpty())
        base.chop(info.suffix().size() + 1);
    while (base.endsWith(QLatin1Char('.')))
        base.chop(1);
    return base + QStringLiteral(".xlsx");
}

QString FailureText(const QString &fileName, const QString &reason)
{
    return QStringLiteral("Cannot create file \"%1\". %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

class SheetWriter
{
public:
    // The four formats are made once per writer and shared by every cell written through it.
    SheetWriter(lxw_workbook *workbook, lxw_worksheet *sheet) : m_sheet(sheet)
    {
        m_bold = workbook_add_format(workbook);
        format_set_bold(m_bold);
        m_money = workbook_add_format(workbook);
        format_set_num_format(m_money, "#,##0.00");
        m_date = workbook_add_format(workbook);
        format_set_num_format(m_date, "dd.mm.yyyy");
        m_dateTime = workbook_add_format(workbook);
        format_set_num_format(m_dateTime, "dd.mm.yyyy hh:mm:ss");
    }

    void Caption(lxw_col_t col, const QString &text) { Text(0, col, text, m_bold); }

    void Cell(lxw_row_t row, lxw_col_t col, const Field &field, int sourceRow)
    {
        // Null cells are left empty in the sheet.
        if (field.IsNullAt(sourceRow))
            return;
        switch (field.DataType()) {
        case FieldType::Integer:
        case FieldType::LargeInt:
            Number(row, col, double(field.IntAt(sourceRow)), nullptr, field, sourceRow);
            return;
        case FieldType::Float:
        case FieldType::Currency:
            Number(row, col, field.FloatAt(sourceRow), m_money, field, sourceRow);
            return;
        case FieldType::Boolean:
            Check(worksheet_write_boolean(m_sheet, row, col, field.IntAt(sourceRow) != 0, nullptr));
            return;
        case FieldType::Date:
        case FieldType::DateTime: {
            const double day = field.FloatAt(sourceRow);
            // Days before this serial are written as display text, so the sheet never shows a
            // wrong date.
            if (day < kFirstExactSerial)
                Text(row, col, field.DisplayTextAt(sourceRow), nullptr);
            else
                Check(worksheet_write_number(m_sheet, row, col, day,
                                             field.DataType() == FieldType::Date ? m_date
                                                                                 : m_dateTime));
            return;
        }
        case FieldType::String:
        case FieldType::Memo:
            Text(row, col, field.StringAt(sourceRow), nullptr);
            return;
        case FieldType::Blob:
            return;
        }
    }

    void Width(lxw_col_t col, double characters)
    {
        Check(worksheet_set_column(m_sheet, col, col, characters, nullptr));
    }

    lxw_error FirstError() const { return m_error; }

private:
    void Number(lxw_row_t row, lxw_col_t col, double value, lxw_format *format, const Field &field,
                int sourceRow)
    {
        // NaN and infinity cannot be numeric cells, so the field's display text is written
        // instead.
        if (std::isfinite(value))
            Check(worksheet_write_number(m_sheet, row, col, value, format));
        else
            Text(row, col, field.DisplayTextAt(sourceRow), nullptr);
    }

    void Text(lxw_row_t row, lxw_col_t col, QString text, lxw_format *format)
    {
        if (text.isEmpty())
            return;
        if (text.size() > kMaxCellText) {
            text.truncate(kMaxCellText);
            // A cut can split a surrogate pair; dropping the lone high half keeps the text valid
            // before the UTF-8 conversion.
            if (text.back().isHighSurrogate())
                text.chop(1);
        }
        const QByteArray utf8 = text.toUtf8();
        Check(worksheet_write_string(m_sheet, row, col, utf8.constData(), format));
    }

    void Check(lxw_error error)
    {
        // Later errors are ignored so the reported reason is the first failure.
        if (error != LXW_NO_ERROR && m_error == LXW_NO_ERROR)
            m_error = error;
    }

    lxw_worksheet *m_sheet;
    lxw_format *m_bold = nullptr;
    lxw_format *m_money = nullptr;
    lxw_format *m_date = nullptr;
    lxw_format *m_dateTime = nullptr;
    lxw_error m_error = LXW_NO_ERROR;
};

} // namespace

ExcelSheet TakeExcelSheet(const GridModel &model, const std::vector<int> &columns,
                          std::vector<int> sourceRows)
{
    ExcelSheet sheet;
    // fieldOf maps each column to a position in this list, so two columns showing one field share
    // a single copy; columns without a field get -1.
    std::vector<int> fields; // of the model's DataSet, each once
    for (const int column : columns) {
        sheet.captions.append(model.Column(column).HeaderText());
        const Field *field = model.FieldOf(column);
        int at = -1;
        if (field) {
            const auto known = std::find(fields.begin(), fields.end(), field->Index());
            // This is taken before push_back, so for a new field it is the index the field is
            // about to get: with fields {4, 7}, field 9 gives 2.
            at = int(known - fields.begin());
            if (known == fields.end())
                fields.push_back(field->Index());
        }
        sheet.fieldOf.push_back(at);
    }
    if (model.Data())
        sheet.values = model.Data()->CopyFields(fields);
    sheet.rows = std::move(sourceRows);
    return sheet;
}

QString WriteExcel(const QString &fileName, const ExcelSheet &sheet, ExcelProgress *progress)
{
    if (fileName.trimmed().isEmpty())
        throw Error(QStringLiteral("No file name was given for the Excel export."));
    const QString target = WorkbookFileName(fileName);
    const std::vector<int> &rows = sheet.rows;
    const qsizetype columns = sheet.captions.size();
    // The +1 is the caption row.
    if (rows.size() + 1 > size_t(LXW_ROW_MAX))
        throw Error(
            FailureText(target, QStringLiteral("The list has more rows than a worksheet holds.")));
    if (columns > qsizetype(LXW_COL_MAX))
        throw Error(FailureText(
            target, QStringLiteral("The list has more columns than a worksheet holds.")));

    // Rows are written in order, so the workbook can stream them instead of holding every cell.
    // The file itself is made only when the workbook is closed: a write stopped before that
    // leaves nothing behind.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    const QByteArray path = QFile::encodeName(target);
    WorkbookPtr workbook(workbook_new_opt(path.constData(), &options));
    if (!workbook)
        throw Error(FailureText(target, QStringLiteral("The workbook could not be started.")));
    lxw_worksheet *worksheet = workbook_add_worksheet(workbook.get(), nullptr);
    if (!worksheet)
        throw Error(FailureText(target, QStringLiteral("The worksheet could not be started.")));

    SheetWriter writer(workbook.get(), worksheet);
    for (qsizetype c = 0; c < columns; ++c) {
        const QString &caption = sheet.captions[c];
        // Width is the caption length plus 4, clamped to 10..60: "Amount" gives 10, and a
        // 30-character caption gives 34.
        writer.Width(lxw_col_t(c),
                     std::max<double>(10, std::min<qsizetype>(caption.size() + 4, 60)));
    }
    for (qsizetype c = 0; c < columns; ++c)
        writer.Caption(lxw_col_t(c), sheet.captions[c]);
    std::vector<const Field *> fields;
    for (const int at : sheet.fieldOf)
        fields.push_back(at >= 0 && sheet.values ? &sheet.values->Fields(at) : nullptr);
    constexpr size_t kRowsBetweenChecks = 256;
    for (size_t r = 0; r < rows.size(); ++r) {
        // Cancellation is checked, and progress stored, every 256 rows. Relaxed order is enough
        // for a lone flag and counter.
        if (progress && r % kRowsBetweenChecks == 0) {
            if (progress->cancel.load(std::memory_order_relaxed))
                return QString(); // the workbook is freed unwritten
            progress->rowsWritten.store(int(r), std::memory_order_relaxed);
        }
        for (qsizetype c = 0; c < columns; ++c) {
            if (const Field *field = fields[size_t(c)])
                writer.Cell(lxw_row_t(r + 1), lxw_col_t(c), *field, rows[r]);
        }
    }
    if (progress) {
        // A cancel that arrives after the last periodic check still stops the file being written.
        if (progress->cancel.load())
            return QString();
        progress->rowsWritten.store(int(rows.size()));
    }
    const lxw_error writeError = writer.FirstError();
    // release() is needed because workbook_close frees the workbook; keeping ownership would free
    // it twice.
    const lxw_error closeError = workbook_close(workbook.release()); // frees the workbook
    // A write error is reported before a close error because it came first.
    const lxw_error error = writeError != LXW_NO_ERROR ? writeError : closeError;
    if (error != LXW_NO_ERROR) {
        if (writeError != LXW_NO_ERROR)
            QFile::remove(target); // a workbook with cells missing is no export
        throw Error(FailureText(target, QString::fromUtf8(lxw_strerror(error))));
    }
    return target;
}

QString ExportToExcel(const QString &fileName, const GridModel &model,
                      const std::vector<int> &columns, const std::vector<int> &sourceRows)
{
    // No progress object is passed, so this export cannot be cancelled.
    return WriteExcel(fileName, TakeExcelSheet(model, columns, sourceRows));
}

} // namespace platform
