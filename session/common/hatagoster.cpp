/*
 * Runs a task and turns a platform::Error into an error display showing its message and a false
 * result.
 */
#include "hatagoster.h"

#include "common/core/error.h"
#include "platform/shell.h"

bool HatasiGosterilerek(const std::function<void()> &is)
{
    try {
        is();
        return true;
    } catch (const platform::Error &e) {
        platform::CurrentShell().ShowError(e.Message());
        return false;
    }
}
