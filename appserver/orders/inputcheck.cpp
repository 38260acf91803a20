/*
 * Validates numbers and text from requests. Each check either returns the value or throws
 * platform::Error whose message names `what`, the allowed limit and the rejected value. The one
 * exception is a negative discount rate, which is raised to 0 instead of being refused.
 */
#include "inputcheck.h"

#include "common/core/error.h"

#include <cmath>

namespace appserver::orders {

double RequireQuantity(double value, const QString &what)
{
    // isfinite rejects NaN and infinities. Zero and negative quantities are refused, and
    // kMaxQuantity itself passes.
    if (!std::isfinite(value) || value <= 0 || value > kMaxQuantity)
        throw platform::Error(QStringLiteral("%1 must be above 0 and at most %2, not %3")
                                  .arg(what)
                                  .arg(kMaxQuantity)
                                  .arg(value));
    return value;
}

double RequireUnitPrice(double value, const QString &what)
{
    if (!std::isfinite(value) || value <= 0 || value > kMaxUnitPrice)
        throw platform::Error(QStringLiteral("%1 must be above 0 and at most %2, not %3")
                                  .arg(what)
                                  .arg(kMaxUnitPrice, 0, 'f', 0)
                                  .arg(value));
    return value;
}

double RequireDiscountRate(double value, const QString &what)
{
    if (!std::isfinite(value) || value > 100)
        throw platform::Error(
            QStringLiteral("%1 must be a rate of at most 100, not %2").arg(what).arg(value));
    // Negative rates are not an error but become 0. For example, -5 gives 0, 100 passes, and 100.5
    // throws.
    return value < 0 ? 0 : value;
}

const QString &RequireTextLength(const QString &value, int maxLength, const QString &what)
{
    // QString::size counts UTF-16 code units, so a character outside the basic plane counts as
    // two.
    if (value.size() > maxLength)
        throw platform::Error(QStringLiteral("%1 is %2 characters long; at most %3 are allowed")
                                  .arg(what)
                                  .arg(value.size())
                                  .arg(maxLength));
    return value;
}

int RequireSelectionMark(int value)
{
    // Only 0 and 1 pass. Any other value throws.
    if (value != 0 && value != 1)
        throw platform::Error(QStringLiteral("A selection mark must be 0 or 1, not %1").arg(value));
    return value;
}

} // namespace appserver::orders
