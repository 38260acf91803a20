#pragma once

#include "platform/marquee/marqueeitem.h"

#include <QStringList>
#include <memory>
#include <vector>

// The items of a marquee, scrolled in this order. Every change is reported to the marquee.
class TMarqueeCollection
{
public:
    explicit TMarqueeCollection(TRealTimeMarquee *marquee);
    ~TMarqueeCollection();

    int Count() const { return int(m_items.size()); }
    TMarqueeItem *Items(int index) const;
    TMarqueeItem &Add();
    TMarqueeItem &Insert(int index);
    void Delete(int index);
    void Clear();
    // Changes in between are reported once, at the end; both also hold the marquee's lock.
    void BeginUpdate();
    void EndUpdate();
    // Replaces every item by one item per line, each with the given style.
    void LoadFromStrings(const QStringList &strings, TMarqueeStyle textStyle);
    void SaveToStrings(QStringList &strings) const;
    virtual void UnprepareAll();

private:
    void Changed();

    TRealTimeMarquee *m_marquee;
    std::vector<std::unique_ptr<TMarqueeItem>> m_items;
    int m_updating = 0;
    bool m_changedWhileUpdating = false;
};
