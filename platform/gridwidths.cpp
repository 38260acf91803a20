/*
 * Turns column weights into pixel widths for the item grids, then lets a second pass lift columns
 * below their minimum. ProportionalWidths gives every column a whole multiple of one unit.
 * WithFloors pays for any raised column with pixels taken from the columns above their floors. A
 * width of -1 marks a column to keep as it is, and both passes carry it through unchanged.
 */
#include "gridwidths.h"

#include <algorithm>
#include <cmath>

namespace platform {

std::vector<int> ProportionalWidths(int gridWidth, const std::vector<int> &weights)
{
    long long sum = 0;
    for (const int weight : weights)
        sum += weight > 0 ? weight : 0;
    if (sum <= 0)
        return {};
    // Example: gridWidth 330 with weights {1, 2, 0} gives sum 3 and unit trunc(300 / 3) = 100, so
    // the widths are {100, 200, -1}. Negative weights count as 0 in the sum.
    const double unit = std::trunc(double(gridWidth - 30) / double(sum));
    if (unit < 1)
        return {};
    std::vector<int> widths;
    widths.reserve(weights.size());
    for (const int weight : weights)
        widths.push_back(weight > 0 ? int(weight * unit) : -1);
    return widths;
}

std::vector<int> WithFloors(std::vector<int> widths, const std::vector<int> &floors)
{
    long long needed = 0;
    long long spare = 0;
    for (size_t i = 0; i < widths.size() && i < floors.size(); ++i) {
        if (widths[i] < 0)
            continue;
        if (widths[i] < floors[i])
            needed += floors[i] - widths[i];
        else
            spare += widths[i] - floors[i];
    }
    if (needed == 0)
        return widths;
    // When the spare is smaller than the need, only the spare is taken, so the total then grows by
    // the difference.
    const long long taken = std::min(needed, spare);
    long long given = 0;
    for (size_t i = 0; i < widths.size() && i < floors.size(); ++i) {
        if (widths[i] < 0 || widths[i] <= floors[i])
            continue;
        // Example: widths {50, 150} and floors {80, 50} give needed 30, spare 100 and taken 30.
        // Column 1 gives 100 * 30 / 100 = 30 and drops to 120. The last loop raises column 0 to
        // 80, so the total stays at 200.
        const long long share = (widths[i] - floors[i]) * taken / spare;
        widths[i] -= int(share);
        given += share;
    }
    // What rounding kept back comes from the columns with spare left, one pixel each.
    for (size_t i = 0; given < taken && i < widths.size() && i < floors.size(); ++i)
        if (widths[i] > floors[i]) {
            --widths[i];
            ++given;
        }
    for (size_t i = 0; i < widths.size() && i < floors.size(); ++i)
        if (widths[i] >= 0 && widths[i] < floors[i])
            widths[i] = floors[i];
    return widths;
}

} // namespace platform
