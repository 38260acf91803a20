/*
 * Registers two methods that need no database, each reading the call's Value string and answering
 * it either as it came or reversed by code point.
 */
#include "builtinmethods.h"

#include "methodcall.h"
#include "methodhandlers.h"
#include "methodresult.h"

#include <QList>
#include <algorithm>

namespace appserver {
namespace {

// Reversed by code point, so a character outside the BMP keeps its surrogate pair in order.
QString Reversed(const QString &text)
{
    // toUcs4 first joins each surrogate pair into one code point. A text of one letter and one
    // character outside the BMP is three UTF-16 units but two points, and swapping the two points
    // keeps the pair whole.
    QList<uint> points = text.toUcs4();
    std::reverse(points.begin(), points.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()), points.size());
}

} // namespace

// Both are registered without a database, so they are served without a database connection.
void RegisterBuiltinMethods(MethodHandlers &handlers)
{
    handlers.RegisterWithoutDatabase(QStringLiteral("EchoString"),
                                     [](const MethodCall &call, MethodResult &result) {
                                         result.SetString(call.String("Value"));
                                     });
    handlers.RegisterWithoutDatabase(QStringLiteral("ReverseString"),
                                     [](const MethodCall &call, MethodResult &result) {
                                         result.SetString(Reversed(call.String("Value")));
                                     });
}

} // namespace appserver
