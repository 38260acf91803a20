/*
 * Stores link targets with the regions they cover, in the order added, and answers lookups by
 * index or by point. An index out of range yields an empty target or region instead of failing.
 */
#include "simplelinks.h"

void TSimpleLinks::Add(const QString &link, const QRect &rect)
{
    Add(link, QRegion(rect));
}

void TSimpleLinks::Add(const QString &link, const QRegion &region)
{
    m_links.push_back({link, region});
}

QString TSimpleLinks::GetLinks(int index) const
{
    return index >= 0 && index < Count() ? m_links[size_t(index)].target : QString();
}

QRegion TSimpleLinks::GetRegions(int index) const
{
    return index >= 0 && index < Count() ? m_links[size_t(index)].region : QRegion();
}

QRect TSimpleLinks::GetBounds(int index) const
{
    return GetRegions(index).boundingRect();
}

// The scan runs in insertion order, so where regions overlap, the link added first wins.
int TSimpleLinks::IndexOfLinkAt(int x, int y) const
{
    for (int i = 0; i < Count(); ++i)
        if (m_links[size_t(i)].region.contains(QPoint(x, y)))
            return i;
    return -1;
}

void TSimpleLinks::Clear()
{
    m_links.clear();
}
