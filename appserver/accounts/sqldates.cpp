/*
 * Turns dates into the text the SQL queries compare against and checks day numbers sent by
 * clients; DaysBetween builds a day range whose upper bound is exclusive.
 */
#include "sqldates.h"

#include "common/core/daynumber.h"
#include "common/core/error.h"

#include <cmath>
#include <utility>

namespace appserver::accounts {

QString DateTimeText(const QDateTime &value)
{
    return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QString DateText(const QDate &value)
{
    // The midnight time is appended so that a date compares with stored timestamps written in the
    // same text form.
    return value.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
}

QDate DayFromWire(double dayNumber, const char *parameter)
{
    // 1 January 1900 is day 2, 31 December 2199 is day 109574.
    if (!std::isfinite(dayNumber) || dayNumber < 2 || dayNumber >= 109575)
        throw platform::Error(QStringLiteral("Geçersiz tarih (%1)").arg(QLatin1String(parameter)));
    // A fraction of a day, such as a time of day, is dropped before the conversion.
    return platform::DayNumberToDate(std::floor(dayNumber));
}

DayRange DaysBetween(double dayNumber1, double dayNumber2)
{
    QDate first = DayFromWire(dayNumber1, "tarih1");
    QDate last = DayFromWire(dayNumber2, "tarih2");
    if (last < first)
        std::swap(first, last);
    // until is the midnight after the later date, so movements on the last day still fall before
    // it; dates given in reverse order give the same range.
    return {DateText(first), DateText(last.addDays(1)), first, last};
}

} // namespace appserver::accounts
