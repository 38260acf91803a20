#pragma once

#include <functional>

class QObject;

namespace platform {

// The grid's slow steps (working out a sort order, writing a workbook) run through this:
// `work` on a pool thread, then `then` on the GUI thread unless `context` is gone by then.
// `work` must not throw; what it makes reaches `then` through what both capture.
void OffGuiThread(QObject *context, std::function<void()> work, std::function<void()> then);

} // namespace platform
