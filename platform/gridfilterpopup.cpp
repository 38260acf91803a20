/*
 * Builds a popup list of a column's distinct values with check boxes, led by a "(Tümü)" row that
 * ticks or clears them all, and reports the ticked values when the OK button is pressed. The
 * constructor fills the list, then calls ItemChanged once so the "(Tümü)" mark and the OK button
 * match the starting checks. ItemChanged then keeps both in step on every click, with m_updating
 * guarding against its own setCheckState calls. Accept gathers the raw values of checked rows,
 * emits Accepted and closes, and the popup deletes itself on close.
 */
#include "gridfilterpopup.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace platform {

namespace {

// Each value row keeps the field's raw text under this role, so an empty value shown as "(Boş)"
// still reports as an empty string.
constexpr int kValueRole = Qt::UserRole;

// Rows tall enough for the dots of Ü, Ö and İ and the tails of ğ and ş: the style sizes them by
// the font's line height, which cuts those off.
class WholeLetterRows : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Takes the larger of the style's height and the bounding box of a sample with tall accents
    // and descenders, plus 4 pixels.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        const QFontMetrics fm(option.font);
        size.setHeight(
            std::max(size.height(), fm.boundingRect(QStringLiteral("ÜÖİĞŞÇğşgjy")).height() + 4));
        return size;
    }
};

} // namespace

GridFilterPopup::GridFilterPopup(const std::vector<FilterValue> &values,
                                 const QSet<QString> &checked, bool all, bool more, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    // Cancel, OK and a click outside the Qt::Popup all close the frame, which then frees itself
    // with its list and buttons.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameStyle(QFrame::StyledPanel | QFrame::Plain);
    setObjectName(QStringLiteral("gridFilterPopup"));

    m_list = new QListWidget(this);
    m_list->setItemDelegate(new WholeLetterRows(m_list));
    // "(Tümü)" is always row 0, so ItemChanged and Accept start their loops at 1 to skip it.
    m_all = new QListWidgetItem(QStringLiteral("(Tümü)"), m_list);
    m_all->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    for (const FilterValue &value : values) {
        auto *item = new QListWidgetItem(
            value.icon, value.text.isEmpty() ? QStringLiteral("(Boş)") : value.text, m_list);
        item->setData(kValueRole, value.text);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        // With all set, every value starts checked whatever the checked set holds.
        item->setCheckState(all || checked.contains(value.text) ? Qt::Checked : Qt::Unchecked);
    }
    // The "..." row gets no flags, so the loops below skip it as not user-checkable and it never
    // counts as a value.
    if (more) {
        auto *item = new QListWidgetItem(QStringLiteral("..."), m_list);
        item->setFlags(Qt::NoItemFlags);
    }

    m_ok = new QPushButton(QStringLiteral("Tamam"), this);
    auto *cancel = new QPushButton(QStringLiteral("İptal"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_list);
    layout->addLayout(buttons);
    resize(240, 320);

    ItemChanged(nullptr); // the "(Tümü)" mark and the button's state from the values
    // Connected only after the list is filled, so the check states set above never reach
    // ItemChanged, which needs m_ok.
    connect(m_list, &QListWidget::itemChanged, this, &GridFilterPopup::ItemChanged);
    connect(m_ok, &QPushButton::clicked, this, &GridFilterPopup::Accept);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
}

void GridFilterPopup::ItemChanged(QListWidgetItem *item)
{
    // The setCheckState calls below emit itemChanged again; m_updating turns those nested calls
    // into no-ops.
    if (m_updating)
        return;
    m_updating = true;
    // The new "(Tümü)" mark is folded to Checked or Unchecked, with anything but Unchecked
    // counting as Checked, and copied to every checkable value row.
    if (item == m_all) {
        const Qt::CheckState state =
            m_all->checkState() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked;
        m_all->setCheckState(state);
        for (int i = 1; i < m_list->count(); ++i)
            if (m_list->item(i)->flags() & Qt::ItemIsUserCheckable)
                m_list->item(i)->setCheckState(state);
    }
    int ticked = 0, values = 0;
    for (int i = 1; i < m_list->count(); ++i) {
        const QListWidgetItem *value = m_list->item(i);
        if (!(value->flags() & Qt::ItemIsUserCheckable))
            continue;
        ++values;
        ticked += value->checkState() == Qt::Checked;
    }
    // Example: 3 of 5 values ticked gives PartiallyChecked, 0 gives Unchecked and 5 gives Checked;
    // this runs for single value clicks too.
    m_all->setCheckState(ticked == 0        ? Qt::Unchecked
                         : ticked == values ? Qt::Checked
                                            : Qt::PartiallyChecked);
    m_ok->setEnabled(ticked > 0); // a filter that keeps no row is no choice
    m_updating = false;
}

void GridFilterPopup::Accept()
{
    QSet<QString> ticked;
    // all stays true only while no checkable value is unchecked, so Accepted carries both the
    // ticked raw values and whether every one was ticked.
    bool all = true;
    for (int i = 1; i < m_list->count(); ++i) {
        const QListWidgetItem *value = m_list->item(i);
        if (!(value->flags() & Qt::ItemIsUserCheckable))
            continue;
        if (value->checkState() == Qt::Checked)
            ticked.insert(value->data(kValueRole).toString());
        else
            all = false;
    }
    emit Accepted(all, ticked);
    close();
}

} // namespace platform
