#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace platform {

// The first sheet of an .xlsx workbook as rows of cell texts: shared and inline strings as
// they are, numbers as written in the file, a row's missing cells as empty texts. Stops after
// `maxRows` rows that hold anything (the caller decides what too many means). Raises
// platform::Error with a text for the user when the file is not a workbook or cannot be read.
std::vector<QStringList> ReadFirstSheet(const QString &path, int maxRows);

} // namespace platform
