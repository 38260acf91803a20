#pragma once

#include <QString>
#include <exception>
#include <functional>

class QObject;

namespace platform {

// The one way work leaves the GUI thread. `work` runs on a pool worker; then, on the GUI
// thread, `then` runs bound to `context`: once the context is gone (a window closed while its
// list loads), nothing of the continuation runs. An exception that escapes `work` is caught on
// the worker and reaches `then` as `error`; null when the work returned.
//
// What a failure means to the user (a message, nothing, the default error display) is the
// caller's rule: the server call helper names its rules on top of this.
void OffGuiThread(QObject *context, std::function<void()> work,
                  std::function<void(std::exception_ptr error)> then);
// For work that cannot fail (a sort order, a count): the continuation takes no error. An
// exception that escapes `work` anyway goes to the default error display.
void OffGuiThread(QObject *context, std::function<void()> work, std::function<void()> then);

// The message of a caught exception, for showing: platform::Error's text, else what() of a
// standard exception, else "Unknown error".
QString ErrorText(const std::exception_ptr &error);

} // namespace platform
