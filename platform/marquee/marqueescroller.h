#pragma once

#include <functional>

// Where the items of a marquee stand along the scrolling direction, and the rules that move them
// one tick at a time. Knows no window: the extent (the client width, or height when vertical)
// and the item lengths are handed in, so the state machine can be driven tick by tick.
//
// Offsets are measured from the entry edge: an item's offset is how far its leading edge has
// travelled into the view.
class MarqueeScroller
{
public:
    using LengthOf = std::function<int(int index)>;

    struct TickResult
    {
        bool wrapped = false;  // a pass ended in this tick
        bool finished = false; // ... and it was the last of NumLoops: scrolling stops
    };

    int step = 1;
    unsigned numLoops = 0;
    int gapBetweenItems = 0;
    int gapBetweenLoops = 0;

    int visibleCount = 0;
    int newestIndex = 0;
    int newestOffset = 0;
    int oldestIndex = 0;
    int oldestOffset = 0;
    unsigned loopsStarted = 0;
    unsigned loopsEnded = 0;

    // The gaps in pixels from their percentages of the extent.
    void SetGaps(int extent, int spacingPercent, int loopSpacingPercent);

    // One tick: moves every visible item by `step`, retires the oldest item once it has left the
    // view and admits the next one once the gap after the newest is covered (admitting only while
    // `active`). At most one item retires and one enters per tick.
    TickResult Tick(int count, int extent, const LengthOf &length, bool active);

    // Recounts the visible items after the extent, a gap or an item changed, keeping the newest
    // item where it is.
    void Recalculate(int count, int extent, const LengthOf &length);

    // Forgets the visible items and the pass counters.
    void Reset();

    // Calls `visit(index, offset)` for each visible item from the newest backwards; stops early
    // when `visit` returns false.
    void ForEachVisible(int count, const LengthOf &length,
                        const std::function<bool(int index, int offset)> &visit) const;

private:
    // The gap in front of the item after `index`.
    int GapAfter(int index, int count) const;
};
