#pragma once

#include <QRect>
#include <QRegion>
#include <QString>
#include <vector>

// The links of a drawn document: each link target with the region it covers on the canvas.
class TSimpleLinks
{
public:
    void Add(const QString &link, const QRect &rect);
    void Add(const QString &link, const QRegion &region);
    int Count() const { return int(m_links.size()); }
    QString GetLinks(int index) const;
    QRegion GetRegions(int index) const;
    QRect GetBounds(int index) const;
    // The first link whose region holds the point, -1 when none does.
    int IndexOfLinkAt(int x, int y) const;
    void Clear();

private:
    struct Link
    {
        QString target;
        QRegion region;
    };
    std::vector<Link> m_links;
};
