/*
 * Holds a marquee's items as owned pointers and reports structural changes to the marquee, taking
 * the marquee's lock around each change. BeginUpdate and EndUpdate nest by a counter. Changes made
 * in between only set a flag, and the outermost EndUpdate sends a single CollectionChanged. Each
 * item is created with the marquee's pointer.
 */
#include "marqueecollection.h"

#include "platform/marquee/realtimemarquee.h"

#include <QMutexLocker>

TMarqueeCollection::TMarqueeCollection(TRealTimeMarquee *marquee) : m_marquee(marquee) {}

TMarqueeCollection::~TMarqueeCollection() = default;

TMarqueeItem *TMarqueeCollection::Items(int index) const
{
    return index >= 0 && index < Count() ? m_items[size_t(index)].get() : nullptr;
}

TMarqueeItem &TMarqueeCollection::Add()
{
    return Insert(Count());
}

TMarqueeItem &TMarqueeCollection::Insert(int index)
{
    QMutexLocker lock(&m_marquee->m_lock);
    // An out-of-range index is clamped, so Insert(-5) prepends and Insert(1000) appends.
    index = std::clamp(index, 0, Count());
    auto item = std::make_unique<TMarqueeItem>(m_marquee);
    TMarqueeItem &added = *item;
    m_items.insert(m_items.begin() + index, std::move(item));
    Changed();
    return added;
}

void TMarqueeCollection::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    QMutexLocker lock(&m_marquee->m_lock);
    // Erasing destroys the item, so references returned by Add or Insert, and pointers from Items,
    // are valid only until then.
    m_items.erase(m_items.begin() + index);
    Changed();
}

void TMarqueeCollection::Clear()
{
    QMutexLocker lock(&m_marquee->m_lock);
    m_items.clear();
    Changed();
}

void TMarqueeCollection::BeginUpdate()
{
    m_marquee->Lock();
    ++m_updating;
}

void TMarqueeCollection::EndUpdate()
{
    // Only the outermost EndUpdate reports, and only if something changed. Each call must pair
    // with a BeginUpdate because it also unlocks the marquee.
    if (--m_updating == 0 && m_changedWhileUpdating) {
        m_changedWhileUpdating = false;
        m_marquee->CollectionChanged();
    }
    m_marquee->Unlock();
}

void TMarqueeCollection::LoadFromStrings(const QStringList &strings, TMarqueeStyle textStyle)
{
    BeginUpdate();
    // Clear and every Add fall inside the update, so the whole reload is reported once.
    Clear();
    for (const QString &line : strings) {
        TMarqueeItem &item = Add();
        item.SetText(line);
        item.SetStyle(textStyle);
    }
    EndUpdate();
}

void TMarqueeCollection::SaveToStrings(QStringList &strings) const
{
    strings.clear();
    for (const auto &item : m_items)
        strings.append(item->Text());
}

void TMarqueeCollection::UnprepareAll()
{
    QMutexLocker lock(&m_marquee->m_lock);
    for (const auto &item : m_items)
        item->Unprepare();
}

void TMarqueeCollection::Changed()
{
    if (m_updating > 0)
        m_changedWhileUpdating = true;
    else
        m_marquee->CollectionChanged();
}
