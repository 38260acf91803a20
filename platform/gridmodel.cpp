/*
 * GridModel serves a DataSet's rows as a read-only Qt table, with one column per layout column.
 * SetDataSet swaps in the data with a single model reset and looks up each layout column's field
 * once, storing it in m_fields; every cell accessor then reads from m_fields. data() answers each
 * role according to the column's CellKind: text kinds get display text, picture kinds get a pixmap
 * chosen from the cell's whole-number value, and check boxes get a check state. The custom roles
 * expose the raw value, a sort key and the filter text. The pictures and the collator are built on
 * first use and kept in mutable members, so const reads fill them. DisplayText, FilterText and
 * LessThan index m_fields and m_layout unchecked, so callers must pass a valid row and column.
 */
#include "gridmodel.h"

#include "common/core/dataset.h"
#include "common/core/numberformat.h"
#include "platform/pictures.h"

namespace platform {

namespace {

// These kinds are shown only through DecorationRole, and the header filter matches them by their
// number rather than by any text.
bool IsPictureKind(CellKind kind)
{
    return kind == CellKind::StatusPicture || kind == CellKind::YesNoPicture ||
           kind == CellKind::YesPicture || kind == CellKind::HasPicture;
}

// Only these kinds get DisplayRole text; picture and check-box cells return an empty variant, so
// nothing but the decoration or the check is drawn.
bool ShowsText(CellKind kind)
{
    return kind == CellKind::Text || kind == CellKind::WrappedText || kind == CellKind::Memo ||
           kind == CellKind::CustomDrawn;
}

bool IsNumber(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Float ||
           type == FieldType::Currency;
}

bool IsWholeNumber(FieldType type)
{
    return type == FieldType::Integer || type == FieldType::LargeInt || type == FieldType::Boolean;
}

// Booleans, dates and date-times compare as numbers too, but LessThan catches Boolean earlier
// through IsWholeNumber. SortKey reads them all through FloatAt.
bool SortsAsNumber(FieldType type)
{
    return IsNumber(type) || type == FieldType::Boolean || type == FieldType::Date ||
           type == FieldType::DateTime;
}

// The slot numbers index m_pictures: slots 0..5 hold the status pictures and slots 6, 7 and 8 the
// ones below.
constexpr int kPictureSize = 16;
constexpr int kYesSlot = 6, kNoSlot = 7, kHasPictureSlot = 8;

} // namespace

// Every column starts with a null field until SetDataSet resolves the names, so cells read before
// then come out empty.
GridModel::GridModel(ColumnLayout layout, QObject *parent)
    : QAbstractTableModel(parent), m_layout(std::move(layout)), m_fields(m_layout.size(), nullptr)
{
}

GridModel::~GridModel() = default;

void GridModel::SetDataSet(std::unique_ptr<DataSet> data)
{
    beginResetModel();
    m_data = std::move(data); // the previous rows go here, while the views hold no index
    // The row count is cached so that rowCount does not reach into the DataSet. Rows change only
    // through another SetDataSet.
    m_rowCount = m_data ? m_data->RecordCount() : 0;
    // A field missing from the DataSet stays null, which makes every cell of that column empty.
    for (size_t c = 0; c < m_layout.size(); ++c)
        m_fields[c] = m_data ? m_data->FindField(m_layout[c].field) : nullptr;
    endResetModel();
}

void GridModel::RowsChanged(int firstRow, int lastRow)
{
    // With no rows or no columns, index() would give invalid indices, so nothing is announced.
    if (m_rowCount == 0 || m_layout.empty())
        return;
    // The range is clamped to the existing rows. With 10 rows, a request for 0..50 becomes 0..9,
    // and 12..20 becomes 12..9, which the next test drops.
    firstRow = std::max(firstRow, 0);
    lastRow = std::min(lastRow, m_rowCount - 1);
    if (firstRow > lastRow)
        return;
    emit dataChanged(index(firstRow, 0), index(lastRow, int(m_layout.size()) - 1));
}

int GridModel::ColumnOf(const QString &field) const
{
    // Field names match case-insensitively, and the leftmost column wins when a field appears
    // twice.
    for (size_t c = 0; c < m_layout.size(); ++c)
        if (m_layout[c].field.compare(field, Qt::CaseInsensitive) == 0)
            return int(c);
    return -1;
}

QString GridModel::DisplayText(int row, int column) const
{
    const Field *field = m_fields[size_t(column)];
    if (!field || field->IsNullAt(row))
        return QString();
    const QString &format = m_layout[size_t(column)].displayFormat;
    // The display format applies only to numeric field types and always goes through FloatAt, so
    // an integer column with a format is formatted as a float. Every other type uses the field's
    // own display text.
    if (!format.isEmpty() && IsNumber(field->DataType()))
        return FormatFloat(format, field->FloatAt(row));
    return field->DisplayTextAt(row);
}

QString GridModel::FilterText(int row, int column) const
{
    const CellKind kind = m_layout[size_t(column)].kind;
    // Picture and check-box cells filter on their number as text, for example "1". A null cell or
    // non-numeric text gives an empty string.
    if (IsPictureKind(kind) || kind == CellKind::CheckBox) {
        const std::optional<qint64> value = IntValue(row, column);
        return value ? QString::number(*value) : QString();
    }
    return DisplayText(row, column);
}

// Nulls first, then by value: numbers and dates by number, text in the language's order.
bool GridModel::LessThan(int column, int leftRow, int rightRow) const
{
    const Field *field = m_fields[size_t(column)];
    if (!field)
        return false;
    const bool leftNull = field->IsNullAt(leftRow), rightNull = field->IsNullAt(rightRow);
    // A null sorts before a value, and two nulls compare equal (false both ways), so a stable sort
    // keeps their order.
    if (leftNull || rightNull)
        return leftNull && !rightNull;
    const FieldType type = field->DataType();
    // Whole numbers are compared as integers, so large values do not lose precision in a double.
    if (IsWholeNumber(type))
        return field->IntAt(leftRow) < field->IntAt(rightRow);
    if (SortsAsNumber(type))
        return field->FloatAt(leftRow) < field->FloatAt(rightRow);
    // Blobs have no order; every pair compares equal.
    if (type == FieldType::Blob)
        return false;
    // The collator is built on the first text comparison, using the default locale at that moment.
    // Numeric mode puts "item2" before "item10".
    if (!m_collator) {
        m_collator.emplace(QLocale());
        m_collator->setCaseSensitivity(Qt::CaseInsensitive);
        m_collator->setNumericMode(true);
    }
    return m_collator->compare(field->StringAt(leftRow), field->StringAt(rightRow)) < 0;
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rowCount;
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_layout.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int row = index.row(), column = index.column();
    const GridColumn &col = m_layout[size_t(column)];
    switch (role) {
    case Qt::DisplayRole:
        return ShowsText(col.kind) ? QVariant(DisplayText(row, column)) : QVariant();
    case Qt::DecorationRole:
        return IsPictureKind(col.kind) ? Decoration(row, column) : QVariant();
    case Qt::CheckStateRole:
        if (col.kind != CellKind::CheckBox)
            return QVariant();
        // IntValue gives an optional, so a null or non-numeric cell compares unequal to 1. Only
        // exactly 1 is checked; 2 or -1 show unchecked.
        return IntValue(row, column) == 1 ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return int(Alignment(column));
    case Qt::ToolTipRole:
        return col.kind == CellKind::Memo ? QVariant(DisplayText(row, column)) : QVariant();
    case Role(GridRole::RawValue): {
        const Field *field = m_fields[size_t(column)];
        return field ? field->ValueAt(row) : QVariant();
    }
    case Role(GridRole::SortKey): {
        const Field *field = m_fields[size_t(column)];
        // Nulls and blobs give an invalid variant; numbers and dates give a double, and anything
        // else gives its text.
        if (!field || field->IsNullAt(row) || field->DataType() == FieldType::Blob)
            return QVariant();
        if (SortsAsNumber(field->DataType()))
            return field->FloatAt(row);
        return field->StringAt(row);
    }
    case Role(GridRole::FilterText):
        return FilterText(row, column);
    case Role(GridRole::CellKindRole):
        return int(col.kind);
    case Role(GridRole::SourceRow):
        return row;
    default:
        return QVariant();
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The model gives nothing for the vertical header or for a section outside the layout.
    if (orientation != Qt::Horizontal || section < 0 || section >= int(m_layout.size()))
        return QVariant();
    const GridColumn &col = m_layout[size_t(section)];
    switch (role) {
    case Qt::DisplayRole:
        return col.HeaderText();
    case Role(GridRole::Filterable):
        return col.filterable;
    case Role(GridRole::Searchable):
        return col.searchable;
    case Role(GridRole::CellKindRole):
        return int(col.kind);
    default:
        return QVariant();
    }
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    // Read-only: check boxes change through the owning window's own operations.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// A whole number in the cell, read without raising: text that is not a number gives none.
std::optional<qint64> GridModel::IntValue(int row, int column) const
{
    const Field *field = m_fields[size_t(column)];
    if (!field || field->IsNullAt(row) || field->DataType() == FieldType::Blob)
        return std::nullopt;
    if (field->IsText()) {
        bool ok = false;
        // The text is trimmed, so " 42 " reads as 42, while "4.2" or "yes" gives no value.
        const qint64 value = field->StringAt(row).trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }
    return field->IntAt(row);
}

QVariant GridModel::Decoration(int row, int column) const
{
    const std::optional<qint64> value = IntValue(row, column);
    if (!value)
        return QVariant();
    switch (m_layout[size_t(column)].kind) {
    case CellKind::StatusPicture:
        // Only the values 0..5 have a status picture; any other value shows nothing.
        return *value >= 0 && *value <= 5 ? QVariant(Picture(int(*value))) : QVariant();
    case CellKind::YesNoPicture:
        if (*value == 1)
            return Picture(kYesSlot);
        // A yes/no picture shows yes for 1 and no for 0; any other value stays blank. YesPicture
        // and HasPicture show only for 1.
        return *value == 0 ? QVariant(Picture(kNoSlot)) : QVariant();
    case CellKind::YesPicture:
        return *value == 1 ? QVariant(Picture(kYesSlot)) : QVariant();
    case CellKind::HasPicture:
        return *value == 1 ? QVariant(Picture(kHasPictureSlot)) : QVariant();
    default:
        return QVariant();
    }
}

const QPixmap &GridModel::Picture(int slot) const
{
    // A slot is drawn the first time it is asked for and then reused for the model's lifetime.
    QPixmap &picture = m_pictures[size_t(slot)];
    if (picture.isNull()) {
        // Slots up to 5 are status pictures, 6 and 7 are yes and no, and any other slot falls
        // through to the has-picture drawing.
        if (slot <= 5)
            picture = pictures::Status(slot, kPictureSize);
        else if (slot == kYesSlot || slot == kNoSlot)
            picture = pictures::YesNo(slot == kYesSlot, kPictureSize);
        else
            picture = pictures::HasPicture(kPictureSize);
    }
    return picture;
}

Qt::Alignment GridModel::Alignment(int column) const
{
    const GridColumn &col = m_layout[size_t(column)];
    // An explicit layout alignment wins. If it gives only a horizontal part, it is centred
    // vertically, so AlignRight becomes AlignRight | AlignVCenter.
    if (col.alignment) {
        Qt::Alignment alignment = *col.alignment;
        if (!(alignment & Qt::AlignVertical_Mask))
            alignment |= Qt::AlignVCenter;
        return alignment;
    }
    // Without one, pictures and check boxes are centred, memos sit top-left, numeric fields are
    // right-aligned and everything else is left-aligned.
    if (IsPictureKind(col.kind) || col.kind == CellKind::CheckBox)
        return Qt::AlignCenter;
    if (col.kind == CellKind::Memo)
        return Qt::AlignLeft | Qt::AlignTop;
    const Field *field = m_fields[size_t(column)];
    if (field && IsNumber(field->DataType()))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

} // namespace platform
