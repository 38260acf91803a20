#pragma once

#include <functional>

// Runs a window's load or a button's action whose server calls let their errors reach the
// caller (the rules Yukari, SessizAcYukari and BirKez of SunucuCagrisi): an error is shown by
// the default error display with its own text, and false returned, so that a window whose
// load failed does not open. The one place where the windows catch such errors.
bool HatasiGosterilerek(const std::function<void()> &is);
