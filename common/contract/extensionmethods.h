#pragma once

#include "methodtable.h"

#include <QString>
#include <vector>

namespace server {

// Methods the reference server offers beyond the contract (docs/protocol.md, "Extensions").
// A server of the contract alone answers them 404 (unknown) or 501 (not offered), and the
// client then does the same work with the contract's methods. They have no proxy method: the
// client calls them through its own small call (orders/hizlisiparissunucu.h).
const std::vector<MethodInfo> &ExtensionMethods();

// The key two codes are compared by when a list is matched: Turkish letters to their plain
// upper-case Latin ones, a-z upper case, blanks and the separators " \t-./_\\" (and the
// no-break space) left out: "54c4 z3e-u5b" and "54C4Z3EU5B" have one key. Any other character
// stays, so a key is never shorter than what the user meant.
QString MatchKey(const QString &code);

} // namespace server
