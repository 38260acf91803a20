#pragma once

#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

class DataSet;
class GridModel;

// What an export writes, taken from the grid on the GUI thread: the captions, a copy of the
// exported columns' values and the rows in the order to write. Writing it needs nothing from the
// grid, so it can go on elsewhere while the grid is sorted, reloaded or closed.
struct ExcelSheet
{
    QStringList captions;
    std::unique_ptr<DataSet> values; // the exported fields, every row
    std::vector<int> fieldOf;        // per caption, its field in `values`; -1 for none
    std::vector<int> rows;           // rows of `values`, in the order to write
};

// `columns` are model columns and `sourceRows` DataSet rows, both in the order to write.
ExcelSheet TakeExcelSheet(const GridModel &model, const std::vector<int> &columns,
                          std::vector<int> sourceRows);

// How far a write on another thread has come, and the GUI thread's request to stop it.
struct ExcelProgress
{
    std::atomic<int> rowsWritten = 0;
    std::atomic<bool> cancel = false;
};

// Writes a sheet to an Excel workbook: one header row with the captions, then one worksheet row
// per row. Numbers (integer, float, currency fields) are written as numbers, dates as dates,
// booleans as booleans, everything else as text; pictures and check boxes give the value
// behind them. The file gets the workbook's own extension ".xlsx" in place of the one given;
// the name written is returned, or an empty one when `progress` asked to stop: then nothing was
// written. Raises platform::Error when the file cannot be written (and leaves no part of it).
QString WriteExcel(const QString &fileName, const ExcelSheet &sheet,
                   ExcelProgress *progress = nullptr);

// TakeExcelSheet and WriteExcel in one go, on the calling thread.
QString ExportToExcel(const QString &fileName, const GridModel &model,
                      const std::vector<int> &columns, const std::vector<int> &sourceRows);

} // namespace platform
