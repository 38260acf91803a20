#pragma once

// The core's own reader of table values; only the wire decoder includes it.
#include <memory>

namespace platform {

class DataSet;
class WireTokens;

// Reads the table {"columns":[...],"rows":[...]} whose "{" is token `at` straight from the
// text into a DataSet. `end` is where the table's text ends at the latest: the column vectors
// are reserved from it and the first rows' sizes.
std::unique_ptr<DataSet> ReadWireTable(WireTokens &tokens, size_t at, const char *end);

} // namespace platform
