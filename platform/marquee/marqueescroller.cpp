/*
 * Moves a marquee's items along one axis tick by tick, using only the extent and item lengths it
 * is handed. The state is a window of `visibleCount` consecutive items, from the oldest (nearest
 * the exit edge) to the newest (nearest the entry edge), with each end's offset stored. Tick
 * advances both ends and changes at most one item at each end, Recalculate rebuilds the window
 * backwards from the newest item, and ForEachVisible walks it in the same direction, deriving each
 * older offset from the gaps and lengths.
 */
#include "marqueescroller.h"

#include <algorithm>

void MarqueeScroller::SetGaps(int extent, int spacingPercent, int loopSpacingPercent)
{
    // Integer division truncates: an extent of 200 at 33 per cent gives a gap of 66.
    gapBetweenItems = extent * spacingPercent / 100;
    gapBetweenLoops = extent * loopSpacingPercent / 100;
}

int MarqueeScroller::GapAfter(int index, int count) const
{
    // Any index at or past the last item gets the loop gap, because the item that follows it is
    // the first one of the next pass.
    return index >= count - 1 ? gapBetweenLoops : gapBetweenItems;
}

MarqueeScroller::TickResult MarqueeScroller::Tick(int count, int extent, const LengthOf &length,
                                                  bool active)
{
    TickResult result;
    if (count <= 0)
        return result;
    // An empty line starts a new pass with item 0, its leading edge on the entry edge.
    if (visibleCount == 0) {
        newestIndex = oldestIndex = 0;
        newestOffset = oldestOffset = 0;
        ++loopsStarted;
        visibleCount = 1;
    }
    oldestOffset += step;
    newestOffset += step;

    // Retiring: the oldest item has left the view on the far side.
    if (const int oldestLength = length(oldestIndex); oldestOffset >= extent + oldestLength) {
        // Taking away its length and the gap after it gives the offset of the next item, which is
        // now the oldest.
        oldestOffset -= oldestLength;
        --visibleCount;
        int gap = gapBetweenItems;
        if (++oldestIndex >= count) {
            oldestIndex = 0;
            result.wrapped = true;
            ++loopsEnded;
            if (numLoops != 0 && loopsEnded >= numLoops) {
                result.finished = true;
                // Only this call sees the local `active`; it stops the next item entering in the
                // same tick that finishes the last pass.
                active = false;
                loopsStarted = loopsEnded = 0;
            }
            gap = gapBetweenLoops;
        }
        oldestOffset -= gap;
    }

    // Admitting: the gap after the newest item is covered, the next one enters.
    if (active) {
        const int newestLength = length(newestIndex);
        const int gap = GapAfter(newestIndex, count);
        // Stops the first item of a pass past `numLoops` from entering. With `numLoops` 2 and
        // three items, item 0 is not admitted once two passes have started and item 2 is newest.
        const bool lastPassComplete =
            numLoops != 0 && loopsStarted >= numLoops && newestIndex >= count - 1;
        if (newestOffset >= newestLength + gap && !lastPassComplete) {
            // For an item 50 long with a gap of 200, the next item enters when the offset reaches
            // 250, and any excess left over becomes its offset.
            newestOffset -= newestLength + gap;
            if (++newestIndex >= count) {
                newestIndex = 0;
                ++loopsStarted;
            }
            ++visibleCount;
        }
    }
    return result;
}

void MarqueeScroller::Recalculate(int count, int extent, const LengthOf &length)
{
    visibleCount = 0;
    if (count <= 0)
        return;
    newestIndex = std::clamp(newestIndex, 0, count - 1);
    int index = newestIndex;
    int offset = newestOffset;
    unsigned pass = loopsStarted;
    visibleCount = 1;
    oldestIndex = index;
    oldestOffset = offset;
    // Walk back while the previous item's trailing edge is still inside the view.
    while (visibleCount < count * 2 + 2) {
        int previous = index - 1;
        if (previous < 0) {
            if (pass <= 1)
                break; // no earlier pass has started
            previous = count - 1;
        }
        // The previous item's trailing edge stands one gap ahead of this item's leading edge.
        const int trailing = offset + GapAfter(previous, count);
        if (trailing >= extent)
            break;
        // Stepping back from item 0 crosses into the previous pass.
        if (index == 0)
            --pass;
        index = previous;
        offset = trailing + length(index);
        ++visibleCount;
        oldestIndex = index;
        oldestOffset = offset;
    }
}

void MarqueeScroller::Reset()
{
    visibleCount = 0;
    newestIndex = newestOffset = oldestIndex = oldestOffset = 0;
    loopsStarted = loopsEnded = 0;
}

void MarqueeScroller::ForEachVisible(int count, const LengthOf &length,
                                     const std::function<bool(int, int)> &visit) const
{
    if (count <= 0 || visibleCount <= 0)
        return;
    int index = std::clamp(newestIndex, 0, count - 1);
    int offset = newestOffset;
    for (int shown = 0; shown < visibleCount; ++shown) {
        if (!visit(index, offset))
            return;
        const int previous = index == 0 ? count - 1 : index - 1;
        // Each older item's leading edge lies its gap and its length further along than the newer
        // one's.
        offset += GapAfter(previous, count) + length(previous);
        index = previous;
    }
}
