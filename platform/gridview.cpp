/*
 * Wraps a read-only table over a DataSet in one widget, with the data in GridModel, filtering and
 * sorting in GridFilterModel above it, and an optional GridGroupModel above that while grouped.
 * Callers name rows by DataSet row; SourceRowAt and ShownIndex translate through whichever model
 * the table shows. Column state such as hidden, offered, width and order lives in the header and
 * m_offered, indexed by model column, and ShowModel carries it across a model swap. The
 * proportional width rule records the width it used in m_ruleWidth, so SetDataSet can lay the
 * columns out again once values are known, unless a manual resize cleared it.
 */
#include "gridview.h"

#include <algorithm>

#include "common/core/dataset.h"
#include "platform/excelexport.h"
#include "platform/excelexportprogress.h"
#include "platform/gridfiltermodel.h"
#include "platform/gridfilterpopup.h"
#include "platform/gridgroupmodel.h"
#include "platform/gridheader.h"
#include "platform/gridmodel.h"
#include "platform/gridtable.h"
#include "platform/gridwidths.h"

#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace platform {

namespace {

// Also handed to the header as its resize-contents precision, so BestFit and ValuesWidth both look
// at the same bounded number of rows.
constexpr int kBestFitRows = 200;       // rows a best fit looks at, besides those on screen
// Past this many distinct values, the filter popup is told there are more than it lists.
constexpr int kFilterValueLimit = 1000; // values a header filter list offers
// Width the indicator strip needs to hold the chooser button; ApplyAppearance widens the strip to
// at least this while the chooser is on.
constexpr int kChooserWidth = 16;
// ValuesWidth adds this on both sides plus one pixel: a widest value of 60 pixels gives 60 + 10 +
// 1 = 71.
constexpr int kCellMargin = 5; // beside a cell's text, each side

// Draws the chooser button's icon at run time, three horizontal strokes on a transparent 12 by 12
// pixmap, so no image file is needed.
QIcon ChooserIcon()
{
    QPixmap pm(12, 12);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setPen(QPen(QColor(40, 40, 40), 2));
    for (const int y : {2, 6, 10})
        p.drawLine(1, y, 11, y);
    return QIcon(pm);
}

} // namespace

// Order matters: the row model wraps the data model, the headers must be on the table before
// setModel, and m_offered must be filled before RefreshChooser builds the menu from it at the end.
GridView::GridView(ColumnLayout layout, QWidget *parent) : QWidget(parent)
{
    m_table = new GridTable(this);
    m_model = new GridModel(std::move(layout), this);
    m_rows = new GridFilterModel(*m_model, this);
    m_header = new GridHeader(Qt::Horizontal, m_table);
    m_indicator = new GridHeader(Qt::Vertical, m_table);
    m_table->setHorizontalHeader(m_header);
    m_table->setVerticalHeader(m_indicator);
    m_table->setModel(m_rows);
    m_delegate = new GridCellDelegate(m_table);
    m_table->setItemDelegate(m_delegate);

    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false); // only wrapped-text and memo cells wrap
    m_table->setAlternatingRowColors(true);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setCornerButtonEnabled(false);

    // Section -1 means no column is sorted, so rows first appear in DataSet order.
    m_header->setSortIndicator(-1, Qt::AscendingOrder); // no sorting until the user asks
    m_header->setResizeContentsPrecision(kBestFitRows);
    m_header->setMinimumSectionSize(8);
    m_header->setStretchLastSection(false);
    m_indicator->setMinimumSectionSize(1);
    m_indicator->setSectionResizeMode(QHeaderView::Fixed); // big tables stay fast

    // Built hidden; SetFooter or SetSummaries shows it.
    m_footer = new GridFooter(*m_table, *m_rows, *m_model, this);
    m_footer->hide();

    // Created without a parent; SetCornerWidget places it in the table's corner, and
    // SetColumnChooser can take it out again.
    m_chooser = new QToolButton;
    m_chooser->setObjectName(QStringLiteral("columnChooser"));
    m_chooser->setIcon(ChooserIcon());
    m_chooser->setAutoRaise(true);
    m_chooser->setPopupMode(QToolButton::InstantPopup);
    m_chooser->setStyleSheet(
        QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    m_chooser->setToolTip(QStringLiteral("Kolonlar"));
    m_chooserMenu = new QMenu(m_chooser);
    m_chooser->setMenu(m_chooserMenu);
    m_table->SetCornerWidget(m_chooser);

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    box->addWidget(m_table);
    box->addWidget(m_footer);

    // Each column starts shown or hidden, resizable or fixed, and offered or not as its layout
    // entry says; m_offered gets one entry per model column.
    const ColumnLayout &columns = m_model->Layout();
    m_offered.reserve(columns.size());
    for (size_t c = 0; c < columns.size(); ++c) {
        m_table->setColumnHidden(int(c), !columns[c].shown);
        if (!columns[c].resizable)
            m_header->setSectionResizeMode(int(c), QHeaderView::Fixed);
        m_offered.push_back(columns[c].offered);
    }

    connect(m_header, &GridHeader::FilterButtonClicked, this, &GridView::OpenFilter);
    // Double clicks on spots that map to no source row emit nothing; the field is the clicked
    // column's field.
    connect(m_table, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        const int row = SourceRowAt(index);
        if (row >= 0)
            emit DoubleClicked(row, m_model->Column(index.column()).field);
    });
    connect(m_table, &QAbstractItemView::clicked, this, &GridView::Clicked);
    m_table->installEventFilter(this);
    // Bound to the current selection model; ShowModel replaces that model and must bind again.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { CurrentChanged(current); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &GridView::ShowContextMenu);
    connect(m_rows, &QAbstractItemModel::modelReset, this, &GridView::ModelWasReset);
    // Any change in the shown rows changes the footer's sums and may change how many rows the
    // minimum height keeps room for.
    const auto recount = [this] {
        m_footer->Invalidate();
        UpdateMinimumHeight();
    };
    connect(m_rows, &QAbstractItemModel::rowsInserted, this, recount);
    connect(m_rows, &QAbstractItemModel::rowsRemoved, this, recount);
    connect(m_rows, &QAbstractItemModel::layoutChanged, this, recount);
    connect(m_rows, &QAbstractItemModel::dataChanged, this, recount);
    const auto reposition = [this] { m_footer->update(); };
    connect(m_header, &QHeaderView::sectionResized, this, reposition);
    // A resize made by ApplyProportionalWidths leaves m_ruleWidth alone; any other resize, such as
    // a user dragging a border, clears it so SetDataSet no longer reapplies the rule.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        if (!m_applyingRule)
            m_ruleWidth = 0;
    });
    connect(m_header, &QHeaderView::sectionMoved, this, reposition);
    connect(m_header, &QHeaderView::geometriesChanged, this, reposition);
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, reposition);

    ApplyAppearance();
    SetSorting(true);
    RefreshChooser();
}

// m_groups is null until grouping is first used, and the null check skips it.
GridView::~GridView()
{
    // Nothing may reach this object half destroyed: cut the connections, then the view goes
    // before the models it shows.
    for (const QObject *sender : std::initializer_list<const QObject *>{
             m_rows, m_groups, m_header, m_table, m_table->selectionModel(),
             m_table->horizontalScrollBar()})
        if (sender)
            disconnect(sender, nullptr, this, nullptr);
    // The models are children of this widget and go later, with the widget itself.
    delete m_table;
}

void GridView::SetDataSet(std::unique_ptr<DataSet> data)
{
    m_model->SetDataSet(std::move(data));
    // The rule laid the columns out before these values were known; give dates and amounts
    // their room now, unless someone has set the widths otherwise since.
    if (m_ruleWidth > 0)
        ApplyProportionalWidths(m_ruleWidth);
}

// Exposes the table directly; changes made through it bypass the bookkeeping in this class, such
// as m_offered and m_ruleWidth.
QTableView &GridView::Table()
{
    return *m_table;
}

DataSet *GridView::Data() const
{
    return m_model->Data();
}

void GridView::RowsChanged(int firstSourceRow, int lastSourceRow)
{
    m_model->RowsChanged(firstSourceRow, lastSourceRow);
}

// Stores the appearance before applying it, because painter delegates read m_appearance by
// reference.
void GridView::SetAppearance(const GridAppearance &appearance)
{
    m_appearance = appearance;
    ApplyAppearance();
}

void GridView::ApplyAppearance()
{
    const GridAppearance &a = m_appearance;
    QPalette palette = m_table->palette();
    // All three colour groups get the same colours, so the grid looks the same whether its window
    // is active, inactive or disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, a.evenRow);
        palette.setColor(group, QPalette::AlternateBase, a.oddRow);
        palette.setColor(group, QPalette::Highlight, a.selection);
        palette.setColor(group, QPalette::HighlightedText, a.selectionText);
        palette.setColor(group, QPalette::Text, a.text);
    }
    m_table->setPalette(palette);
    m_table->setFont(a.CellFont());
    m_table->setShowGrid(a.showGridLines);
    m_delegate->SetFocusRect(a.showFocusRect);
    m_header->SetAppearance(a);
    m_indicator->SetAppearance(a);
    m_header->setFixedHeight(a.headerHeight);
    m_header->setVisible(a.showHeader);
    UpdateMinimumHeight();
    // Row height goes through SetRowHeight so the indicator's default section size stays the one
    // source RowHeight reads.
    SetRowHeight(a.rowHeight);

    // The chooser button needs the corner above the indicator, so it widens the strip.
    const int width =
        std::max(a.showIndicator ? a.indicatorWidth : 0, m_chooserOn ? kChooserWidth : 0);
    m_indicator->setVisible(width > 0);
    if (width > 0)
        m_indicator->setFixedWidth(width);
    m_footer->setFont(a.CellFont());
}

// Row height is held as the vertical header's default section size, which is why RowHeight reads
// it back from there.
void GridView::SetRowHeight(int pixels)
{
    m_appearance.rowHeight = pixels;
    m_indicator->setDefaultSectionSize(pixels);
    UpdateMinimumHeight();
}

void GridView::SetMinimumRows(int rows)
{
    m_minimumRows = rows;
    UpdateMinimumHeight();
}

// Zero or fewer minimum rows turns the rule off and leaves the last minimum height set as it was.
void GridView::UpdateMinimumHeight()
{
    if (m_minimumRows <= 0)
        return;
    // The row count is held between 1 and the requested minimum: with 5 requested, an empty list
    // keeps room for 1 row and a list of 12 for 5.
    const int rows = std::clamp(m_rows->rowCount(), 1, m_minimumRows);
    const int header = m_appearance.showHeader ? m_appearance.headerHeight : 0;
    const int footer = m_footer->isVisibleTo(this) ? m_footer->sizeHint().height() : 0;
    const int scrollBar = m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // For example, a header of 24, 5 rows of 20, no footer, a 16-pixel scroll bar and a 1-pixel
    // frame give 24 + 100 + 0 + 16 + 2 = 142.
    setMinimumHeight(header + rows * RowHeight() + footer + scrollBar + 2 * m_table->frameWidth());
}

int GridView::RowHeight() const
{
    return m_indicator->defaultSectionSize();
}

// Turning the buttons off also drops every filter, so no rows stay hidden with no button left to
// show them.
void GridView::SetFilterButtons(bool on)
{
    m_header->SetFilterButtons(on);
    if (!on)
        ClearFilters();
}

// ApplyAppearance runs again because the indicator strip's width depends on whether the chooser is
// on.
void GridView::SetColumnChooser(bool on)
{
    m_chooserOn = on;
    m_table->SetCornerWidget(on ? m_chooser : nullptr);
    m_chooser->setVisible(on);
    ApplyAppearance();
}

void GridView::SetIncrementalSearch(bool on)
{
    m_table->SetIncrementalSearch(on);
}

void GridView::SetSorting(bool on)
{
    // Turning sorting off clears the indicator and sorts by column -1, meaning no column, before
    // the table stops reacting to header clicks.
    if (!on) {
        m_header->setSortIndicator(-1, Qt::AscendingOrder);
        m_rows->sort(-1);
    }
    m_table->setSortingEnabled(on);
}

void GridView::SetFooter(bool shown)
{
    m_footer->setVisible(shown);
    UpdateMinimumHeight();
}

void GridView::SetSummaries(std::vector<GridSummary> summaries)
{
    m_footer->SetSummaries(std::move(summaries));
    m_footer->show();
}

void GridView::SetContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
}

// An unknown field asserts in debug builds and is ignored otherwise, the same pattern as the other
// by-field setters below.
void GridView::SetCellPainter(const QString &field, CellPainter painter)
{
    const int column = RequireColumn(field);
    if (column < 0)
        return;
    // Deleting the previous per-column delegate keeps repeated calls from leaving old painters
    // behind; deleting null does nothing.
    delete m_table->itemDelegateForColumn(column);
    m_table->setItemDelegateForColumn(
        column, new GridPainterDelegate(*m_model, m_appearance, std::move(painter), m_table));
}

int GridView::ColumnCount() const
{
    return m_model->columnCount();
}

// The assertion only fires in debug builds; in release a negative column comes back, and every
// caller checks for it before going on.
int GridView::RequireColumn(const QString &field) const
{
    const int column = m_model->ColumnOf(field);
    Q_ASSERT_X(column >= 0, "GridView", qPrintable(QStringLiteral("no column %1").arg(field)));
    return column;
}

bool GridView::IsColumnVisible(const QString &field) const
{
    const int column = m_model->ColumnOf(field);
    return column >= 0 && !m_table->isColumnHidden(column);
}

void GridView::SetColumnVisible(const QString &field, bool visible)
{
    const int column = RequireColumn(field);
    if (column < 0)
        return;
    // The chooser's ticks are refreshed with signals blocked, so ColumnChosen is not emitted for a
    // change made in code.
    m_table->setColumnHidden(column, !visible);
    UpdateChooserChecks();
    m_footer->update();
}

// Unknown fields count as not offered rather than asserting.
bool GridView::IsColumnOffered(const QString &field) const
{
    const int column = m_model->ColumnOf(field);
    return column >= 0 && m_offered[size_t(column)];
}

void GridView::SetColumnOffered(const QString &field, bool offered)
{
    const int column = RequireColumn(field);
    if (column < 0 || m_offered[size_t(column)] == offered)
        return;
    m_offered[size_t(column)] = offered;
    RefreshChooser();
}

int GridView::ColumnWidth(const QString &field) const
{
    const int column = m_model->ColumnOf(field);
    return column < 0 ? 0 : m_header->sectionSize(column);
}

void GridView::SetColumnWidth(const QString &field, int pixels)
{
    const int column = RequireColumn(field);
    if (column >= 0)
        m_header->resizeSection(column, pixels);
}

// Walks visual positions and turns each into a model column, so a column the user dragged to the
// left comes first.
std::vector<int> GridView::ShownColumns() const
{
    std::vector<int> columns;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int column = m_header->logicalIndex(visual);
        if (!m_header->isSectionHidden(column))
            columns.push_back(column);
    }
    return columns;
}

void GridView::ApplyProportionalWidths()
{
    ApplyProportionalWidths(width());
}

// Weights come from the column layout in screen order; an empty result from ProportionalWidths
// changes nothing and leaves m_ruleWidth as it was.
void GridView::ApplyProportionalWidths(int gridWidth)
{
    const std::vector<int> columns = ShownColumns();
    std::vector<int> weights;
    weights.reserve(columns.size());
    for (const int column : columns)
        weights.push_back(m_model->Column(column).weight);
    std::vector<int> widths = ProportionalWidths(gridWidth, weights);
    if (widths.empty())
        return;
    widths = WithFloors(std::move(widths), Floors(columns));
    // The flag keeps the sectionResized handler from clearing m_ruleWidth while the rule is
    // resizing sections itself; a negative width leaves that column's width as it is.
    m_applyingRule = true;
    for (size_t i = 0; i < columns.size(); ++i)
        if (widths[i] >= 0)
            m_header->resizeSection(columns[i], widths[i]);
    m_applyingRule = false;
    // Recorded so SetDataSet can run the rule again with the same width once dates and amounts
    // have values to measure.
    m_ruleWidth = gridWidth;
}

std::vector<int> GridView::Floors(const std::vector<int> &columns) const
{
    // No caption and no date or number cut short: such columns take room from the roomier ones.
    std::vector<int> floors;
    floors.reserve(columns.size());
    for (const int column : columns)
        floors.push_back(std::max(m_header->CaptionWidth(column), ValuesWidth(column)));
    return floors;
}

// Looks at the first model rows in DataSet order, not the filtered or sorted order on screen; an
// empty column or a text or blob field needs no room and gives 0.
int GridView::ValuesWidth(int column) const
{
    // Texts may end in an ellipsis; a date or an amount cut short would read as another value.
    const Field *field = m_model->FieldOf(column);
    if (!field || field->IsText() || field->DataType() == FieldType::Blob)
        return 0;
    const QFontMetrics fm(m_table->font());
    const int rows = std::min(m_model->rowCount(), kBestFitRows);
    int widest = 0;
    for (int row = 0; row < rows; ++row)
        widest = std::max(widest, fm.horizontalAdvance(m_model->DisplayText(row, column)));
    return widest ? widest + 2 * kCellMargin + 1 : 0;
}

void GridView::BestFit()
{
    m_table->resizeColumnsToContents();
}

// Scales the current widths of the shown columns so together they fill the viewport, keeping their
// ratios.
void GridView::FitToWidth()
{
    const std::vector<int> columns = ShownColumns();
    const int available = m_table->viewport()->width();
    int total = 0;
    for (const int column : columns)
        total += m_header->sectionSize(column);
    // With nothing shown, every width zero or no viewport width, there is nothing to scale and the
    // widths stay.
    if (columns.empty() || total <= 0 || available <= 0)
        return;
    std::vector<int> widths;
    widths.reserve(columns.size());
    int used = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        // Each column gets its share through a 64-bit product so large widths cannot overflow; the
        // last takes what is left, so rounding never leaves a gap. Sections of 100 and 300 in a
        // 600 viewport become 150 and 600 - 150 = 450.
        const int width = i + 1 == columns.size()
                              ? available - used
                              : int(qint64(m_header->sectionSize(columns[i])) * available / total);
        // `used` adds up the unclamped share, so a column raised to the minimum section size does
        // not take room from the last one.
        widths.push_back(std::max(width, m_header->minimumSectionSize()));
        used += width;
    }
    // Squeezed into a narrow window, the texts give up their room before an amount does.
    widths = WithFloors(std::move(widths), Floors(columns));
    for (size_t i = 0; i < columns.size(); ++i)
        m_header->resizeSection(columns[i], widths[i]);
}

// The list becomes a set, so repeated values count once; the filter keeps rows whose value in that
// column is in the set.
void GridView::SetColumnFilter(const QString &field, const QStringList &values)
{
    const int column = RequireColumn(field);
    if (column >= 0)
        m_rows->SetValueFilter(column, QSet<QString>(values.begin(), values.end()));
}

void GridView::ClearFilters()
{
    m_rows->ClearFilters();
}

int GridView::ShownRowCount() const
{
    return m_rows->rowCount();
}

int GridView::SourceRow(int shownRow) const
{
    return m_rows->SourceRow(shownRow);
}

// Summaries and footer texts are parallel lists, so summary i's text is Texts()[i]; the field
// match ignores case, and a field with no summary gives an empty string.
QString GridView::FooterText(const QString &field) const
{
    QStringList texts;
    const std::vector<GridSummary> &summaries = m_footer->Summaries();
    for (size_t i = 0; i < summaries.size(); ++i)
        if (summaries[i].field.compare(field, Qt::CaseInsensitive) == 0)
            texts.append(m_footer->Texts()[i]);
    return texts.join(QLatin1Char(' '));
}

int GridView::FocusedSourceRow() const
{
    return SourceRowAt(m_table->currentIndex());
}

QString GridView::FocusedField() const
{
    const QModelIndex current = m_table->currentIndex();
    return current.isValid() ? m_model->Column(current.column()).field : QString();
}

// Keeps the focused cell's column when there is one, else the first shown column; a row the filter
// hides leaves the focus where it was.
void GridView::SetFocusedSourceRow(int sourceRow)
{
    const std::vector<int> columns = ShownColumns();
    const QModelIndex current = m_table->currentIndex();
    const int column = current.isValid() ? current.column() : columns.empty() ? 0 : columns.front();
    const QModelIndex index = ShownIndex(sourceRow, column);
    if (!index.isValid())
        return;
    m_table->setCurrentIndex(index);
    m_table->scrollTo(index);
}

namespace {

// Snapshot of the DataSet rows in the order and under the filter shown right now.
std::vector<int> ShownSourceRows(const GridFilterModel &rows)
{
    std::vector<int> sourceRows(size_t(rows.rowCount()));
    for (size_t i = 0; i < sourceRows.size(); ++i)
        sourceRows[i] = rows.SourceRow(int(i));
    return sourceRows;
}

} // namespace

QString GridView::ExportToExcel(const QString &fileName) const
{
    // Exports only the visible columns, in screen order, and only the rows the filter lets
    // through.
    return platform::ExportToExcel(fileName, *m_model, ShownColumns(), ShownSourceRows(*m_rows));
}

ExcelExportProgress *GridView::StartExcelExport(const QString &fileName)
{
    // Rows and columns are taken now; later changes to the grid do not reach the running export.
    return new ExcelExportProgress(
        TakeExcelSheet(*m_model, ShownColumns(), ShownSourceRows(*m_rows)), fileName, this);
}

// Emitted after the base class has handled the new size.
void GridView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit Resized();
}

// Only rules listing this kind apply; each one both shows and offers its column, or hides and
// withdraws it, from the single `shown` value.
void GridView::ApplyColumnRules(const ColumnRules &rules, int kind)
{
    for (const ColumnRule &rule : rules) {
        if (std::find(rule.kinds.begin(), rule.kinds.end(), kind) == rule.kinds.end())
            continue;
        SetColumnVisible(rule.field, rule.shown);
        SetColumnOffered(rule.field, rule.shown);
    }
}

// Rebuilt from scratch each time; clear() deletes the old actions the menu owns, with their
// connections.
void GridView::RefreshChooser()
{
    m_chooserMenu->clear();
    const ColumnLayout &columns = m_model->Layout();
    // Two offered columns with one caption are told apart by their field names.
    QHash<QString, int> uses;
    // Counts offered columns per caption, so for two offered columns both captioned "Amount", with
    // fields amount and net, the menu shows "Amount (amount)" and "Amount (net)".
    for (size_t c = 0; c < columns.size(); ++c)
        if (m_offered[c])
            ++uses[columns[c].HeaderText()];
    for (size_t c = 0; c < columns.size(); ++c) {
        if (!m_offered[c])
            continue;
        const QString caption = columns[c].HeaderText();
        QAction *action = m_chooserMenu->addAction(
            uses.value(caption) > 1 ? QStringLiteral("%1 (%2)").arg(caption, columns[c].field)
                                    : caption);
        action->setCheckable(true);
        action->setChecked(!m_table->isColumnHidden(int(c)));
        // The action's data holds the model column so UpdateChooserChecks can match it to the
        // column's hidden state later.
        action->setData(int(c));
        // The field is copied into the lambda; only changes the user makes in the menu reach it,
        // since code changes go through UpdateChooserChecks with signals blocked.
        connect(action, &QAction::toggled, this, [this, c, field = columns[c].field](bool checked) {
            m_table->setColumnHidden(int(c), !checked);
            m_footer->update();
            emit ColumnChosen(field, checked);
        });
    }
}

void GridView::UpdateChooserChecks()
{
    for (QAction *action : m_chooserMenu->actions()) {
        // Blocking the signals stops the toggled handler from hiding the column again and emitting
        // ColumnChosen for a change that did not come from the menu.
        const QSignalBlocker blocker(action);
        action->setChecked(!m_table->isColumnHidden(action->data().toInt()));
    }
}

void GridView::OpenFilter(int column)
{
    // DistinctValues sets `more` when the column has more values than the limit, and the popup is
    // told so.
    bool more = false;
    const std::vector<GridFilterModel::DistinctValue> distinct =
        m_rows->DistinctValues(column, kFilterValueLimit, &more);
    std::vector<FilterValue> values;
    values.reserve(distinct.size());
    for (const auto &value : distinct) {
        // Each value's picture comes from the DataSet row it was first found in, for columns that
        // show a picture.
        const QVariant picture =
            m_model->data(m_model->index(value.sourceRow, column), Qt::DecorationRole);
        values.push_back(
            {value.text, picture.isValid() ? QIcon(picture.value<QPixmap>()) : QIcon()});
    }
    // The popup starts with every value ticked when the column has no filter, and otherwise with
    // the current filter's values.
    auto *popup = new GridFilterPopup(values, m_rows->ValueFilter(column),
                                      !m_rows->IsFiltered(column), more, this);
    connect(popup, &GridFilterPopup::Accepted, this,
            [this, column](bool all, const QSet<QString> &ticked) {
                // Choosing all drops the column's filter rather than keeping one that lists every
                // value.
                if (all)
                    m_rows->ClearValueFilter(column);
                else
                    m_rows->SetValueFilter(column, ticked);
            });
    // Opens just under the column's filter button, or at the header viewport's origin when the
    // button has no rectangle.
    const QRect button = m_header->FilterButtonRect(column);
    popup->move(
        m_header->viewport()->mapToGlobal(button.isValid() ? button.bottomLeft() : QPoint()));
    popup->show();
}

void GridView::ShowContextMenu(const QPoint &pos)
{
    // The row under the cursor becomes current before the menu opens, so the menu's actions work
    // on that row; empty space keeps the current focus.
    const QModelIndex index = m_table->indexAt(pos);
    if (index.isValid())
        m_table->setCurrentIndex(index);
    if (m_contextMenu)
        m_contextMenu->popup(m_table->viewport()->mapToGlobal(pos));
}

// Moving between cells of one row changes the current index but not the source row, so nothing is
// emitted.
void GridView::CurrentChanged(const QModelIndex &current)
{
    const int row = SourceRowAt(current);
    if (row == m_lastFocused)
        return;
    m_lastFocused = row;
    emit FocusedRowChanged(row);
}

// Resetting m_lastFocused also lets the next focus on any row, even the one focused before, emit
// FocusedRowChanged.
void GridView::ModelWasReset()
{
    m_footer->Invalidate();
    UpdateMinimumHeight();
    // A reset drops the focus without the selection model saying so.
    if (m_lastFocused != -1) {
        m_lastFocused = -1;
        emit FocusedRowChanged(-1);
    }
}

void GridView::SetGrouping(const QString &field)
{
    // An empty field goes back to the filter model, if grouping was ever used.
    if (field.isEmpty()) {
        if (m_groups)
            ShowModel(m_rows);
        return;
    }
    const int column = RequireColumn(field);
    if (column < 0)
        return;
    // The group model is created on first use and kept, with its settings, while the grid shows
    // the rows ungrouped.
    if (!m_groups) {
        m_groups = new GridGroupModel(*m_rows, *m_model, this);
        connect(m_groups, &QAbstractItemModel::modelReset, this, &GridView::ModelWasReset);
    }
    // Changing the group column while grouped keeps the group model on screen without swapping
    // models again.
    m_groups->SetGroupColumn(column);
    if (m_table->model() != m_groups)
        ShowModel(m_groups);
}

void GridView::SetGroupSummaries(std::vector<GridSummary> summaries)
{
    if (m_groups)
        m_groups->SetSummaries(std::move(summaries));
}

void GridView::SetGroupsExpanded(bool expanded)
{
    if (m_groups)
        m_groups->SetAllExpanded(expanded);
}

// Null also while a group model exists but the table shows the rows ungrouped.
const GridGroupModel *GridView::Groups() const
{
    return m_table->model() == m_groups ? m_groups : nullptr;
}

GridGroupModel *GridView::Groups()
{
    return m_table->model() == m_groups ? m_groups : nullptr;
}

void GridView::ShowModel(QAbstractItemModel *model)
{
    // A new model starts the header's sections afresh: keep what the columns were.
    struct Section
    {
        bool hidden;
        int size;
        int visual;
    };
    std::vector<Section> sections;
    // Sizes, hidden state and visual positions are saved per logical column, with the sort
    // indicator, before setModel resets the header's sections.
    for (int c = 0; c < m_header->count(); ++c)
        sections.push_back(
            {m_header->isSectionHidden(c), m_header->sectionSize(c), m_header->visualIndex(c)});
    const int sortColumn = m_header->sortIndicatorSection();
    const Qt::SortOrder sortOrder = m_header->sortIndicatorOrder();
    // setModel gives the table a new selection model and leaves the old one to the caller, so the
    // old one is disconnected and deleted here.
    disconnect(m_table->selectionModel(), nullptr, this, nullptr);
    QItemSelectionModel *old = m_table->selectionModel();
    m_table->setModel(model);
    delete old;
    for (int c = 0; c < int(sections.size()); ++c) {
        m_header->resizeSection(c, sections[size_t(c)].size);
        m_table->setColumnHidden(c, sections[size_t(c)].hidden);
    }
    // Placed from the left, so a later move cannot shift a column already in its place.
    std::vector<int> byVisual(sections.size());
    for (int c = 0; c < int(sections.size()); ++c)
        byVisual[size_t(sections[size_t(c)].visual)] = c;
    for (int v = 0; v < int(byVisual.size()); ++v)
        m_header->moveSection(m_header->visualIndex(byVisual[size_t(v)]), v);
    m_header->setSortIndicator(sortColumn, sortOrder);
    // The new selection model needs the same focus connection the constructor made.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { CurrentChanged(current); });
    // Treated as a reset so the footer recounts and listeners hear the focus is gone.
    ModelWasReset();
}

// Group header and group footer rows map to whatever the group model's SourceRow gives; rows of
// the filter model map through it.
int GridView::SourceRowAt(const QModelIndex &shown) const
{
    if (!shown.isValid())
        return -1;
    if (shown.model() == m_groups)
        return m_groups->SourceRow(shown.row());
    return m_rows->mapToSource(shown).row();
}

QModelIndex GridView::ShownIndex(int sourceRow, int column)
{
    // Goes from the DataSet row through the filter, then, while grouped, to the row the group
    // model shows it at.
    const QModelIndex filtered = m_rows->mapFromSource(m_model->index(sourceRow, column));
    if (!filtered.isValid() || m_table->model() != m_groups)
        return filtered;
    int row = m_groups->RowOfFilterRow(filtered.row());
    if (row < 0) { // a row of a closed group: the group opens to show it
        m_groups->SetExpanded(m_groups->GroupOfFilterRow(filtered.row()), true);
        row = m_groups->RowOfFilterRow(filtered.row());
    }
    return row < 0 ? QModelIndex() : m_groups->index(row, column);
}

// Only key presses on the table are handled here; everything else goes to the base class.
bool GridView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_table || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const QModelIndex current = m_table->currentIndex();
    const bool groupHeader = m_table->model() == m_groups && current.isValid() &&
                             m_groups->Kind(current.row()) == GridRowKind::GroupHeader;
    // With space signals on, an unmodified Space on anything but a group row never reaches the
    // table, even when no row is focused and nothing is emitted.
    if (m_spaceSignals && !groupHeader && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space &&
        static_cast<QKeyEvent *>(event)->modifiers() == Qt::NoModifier) {
        if (const int row = FocusedSourceRow(); row >= 0)
            emit SpacePressed(row);
        return true;
    }
    // On a group row the keys open and close the group: right or +, left or -, Enter turns.
    if (!groupHeader)
        return false;
    const int group = m_groups->GroupOf(current.row());
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Right:
    case Qt::Key_Plus:
        m_groups->SetExpanded(group, true);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Minus:
        m_groups->SetExpanded(group, false);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter or Return turns the group over: an open group closes, a closed one opens.
        m_groups->SetExpanded(group, !m_groups->IsExpanded(group));
        return true;
    default:
        return false;
    }
}

// A single click anywhere on a group row opens or closes it; clicks on data rows and while
// ungrouped do nothing here.
void GridView::Clicked(const QModelIndex &index)
{
    if (!index.isValid() || index.model() != m_groups ||
        m_groups->Kind(index.row()) != GridRowKind::GroupHeader)
        return;
    const int group = m_groups->GroupOf(index.row());
    m_groups->SetExpanded(group, !m_groups->IsExpanded(group));
}

} // namespace platform
