/*
 * Paints a strip under a table view with one text per summary, either the filtered row count or
 * the sum of a field, each placed under its column and kept in line with the table's horizontal
 * scroll. Texts are computed lazily over the filtered rows and cached in m_texts. SetSummaries and
 * Invalidate drop that cache and schedule a repaint, so the texts stay stale until Invalidate is
 * called after the rows or data change.
 */
#include "gridfooter.h"

#include "common/core/dataset.h"
#include "common/core/error.h"
#include "common/core/numberformat.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridmodel.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>

namespace platform {

GridFooter::GridFooter(QTableView &table, const GridFilterModel &rows, const GridModel &model,
                       QWidget *parent)
    : QWidget(parent), m_table(table), m_rows(rows), m_model(model)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GridFooter::SetSummaries(std::vector<GridSummary> summaries)
{
    m_summaries = std::move(summaries);
    Invalidate();
}

void GridFooter::Invalidate()
{
    m_texts.reset();
    update();
}

const std::vector<QString> &GridFooter::Texts() const
{
    // Computed once per invalidation; paintEvent calls this on every repaint, so without the cache
    // each paint would rescan all rows.
    if (!m_texts) {
        std::vector<QString> texts;
        texts.reserve(m_summaries.size());
        for (const GridSummary &summary : m_summaries)
            texts.push_back(Compute(summary));
        m_texts = std::move(texts);
    }
    return *m_texts;
}

QString GridFooter::Compute(const GridSummary &summary) const
{
    // rows is the filtered count, so both the count and the sum cover only the rows that pass the
    // filter, reached through SourceRow.
    const int rows = m_rows.rowCount();
    // A count ignores its field; with a format it is formatted as a number, otherwise it is a
    // plain integer.
    if (summary.kind == SummaryKind::Count)
        return summary.format.isEmpty() ? QString::number(rows) : FormatFloat(summary.format, rows);
    const DataSet *data = m_model.Data();
    // A missing DataSet or unknown field leaves sum at 0, which is still formatted below.
    const Field *field = data ? data->FindField(summary.field) : nullptr;
    double sum = 0;
    if (field) {
        for (int row = 0; row < rows; ++row) {
            const int sourceRow = m_rows.SourceRow(row);
            if (field->IsNullAt(sourceRow))
                continue;
            // FloatAt throws Error for values that don't convert; those are skipped so one bad
            // cell doesn't lose the total.
            try {
                sum += field->FloatAt(sourceRow);
            } catch (const Error &) {
                // text that is no number adds nothing
            }
        }
    }
    // Format order: the summary's own format, then the field's display format, then a general one.
    if (!summary.format.isEmpty())
        return FormatFloat(summary.format, sum);
    if (field && !field->DisplayFormat().isEmpty())
        return FormatFloat(field->DisplayFormat(), sum);
    return FormatGeneral(sum);
}

QSize GridFooter::sizeHint() const
{
    return QSize(100, fontMetrics().height() + 12);
}

void GridFooter::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(palette().mid().color());
    painter.drawLine(rect().topLeft(), rect().topRight());
    if (m_summaries.empty())
        return;
    const QHeaderView *header = m_table.horizontalHeader();
    const QWidget *viewport = m_table.viewport();
    // left is the viewport's x offset inside this widget, found through global coordinates, so the
    // texts skip the vertical header's width and line up with the columns.
    const int left = viewport->mapToGlobal(QPoint(0, 0)).x() - mapToGlobal(QPoint(0, 0)).x();
    // Clipping to the viewport's span stops texts of columns scrolled off to the left from drawing
    // over that margin.
    painter.setClipRect(QRect(left, 0, viewport->width(), height()));
    painter.setPen(palette().windowText().color());
    const std::vector<QString> &texts = Texts();
    for (size_t i = 0; i < m_summaries.size(); ++i) {
        // Summaries on unknown or hidden columns are skipped; sectionViewportPosition already
        // allows for scrolling and moved sections.
        const int column = m_model.ColumnOf(m_summaries[i].field);
        if (column < 0 || header->isSectionHidden(column))
            continue;
        const QRect cell(left + header->sectionViewportPosition(column), 0,
                         header->sectionSize(column), height());
        // Counts read from the left, sums line up with the numbers above them.
        const bool number = m_summaries[i].kind == SummaryKind::Sum;
        painter.drawText(cell.adjusted(4, 0, -4, 0),
                         (number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, texts[i]);
    }
}

} // namespace platform
