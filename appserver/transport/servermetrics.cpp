/*
 * Collects request counts and latency histograms under one mutex and writes them as Prometheus
 * text, together with the refused-connection counter and the registered readings. CountRequest
 * keeps per-route bucket counts that are not cumulative. Text() sums them in bucket order as it
 * writes, and adds the +Inf bucket from the total count. It calls each reading's function while
 * holding the lock, so a reading must not call back into this object.
 */
#include "servermetrics.h"

#include <array>

namespace appserver {
namespace {

// Upper bounds of the latency buckets in seconds: a call on a warm cache takes about a
// millisecond, a large table a second, a held poll up to its hold time.
constexpr std::array<double, 12> kBounds{0.001, 0.0025, 0.005, 0.01, 0.025, 0.05,
                                         0.1,   0.25,   0.5,   1,    2.5,   10};

void Line(QByteArray &out, const char *text)
{
    out.append(text).append('\n');
}

QByteArray Number(double value)
{
    // Twelve significant digits print the bounds as written, for example 0.0025 as "0.0025" and 1
    // as "1".
    return QByteArray::number(value, 'g', 12);
}

// Label values are route names of the method table and fixed words; quoting is for safety.
QByteArray Label(const std::string &value)
{
    QByteArray quoted;
    for (const char c : value) {
        if (c == '\\' || c == '"')
            quoted.append('\\');
        // A backslash or a quote gets a backslash before it, and a newline becomes the two
        // characters \n, so a label value cannot end its quotes or its line.
        if (c == '\n')
            quoted.append("\\n");
        else
            quoted.append(c);
    }
    return quoted;
}

} // namespace

void ServerMetrics::CountRequest(const std::string &route, int status, Seconds duration,
                                 bool databaseError)
{
    const double seconds = duration.count();
    std::lock_guard hold(m_lock);
    ++m_requests[{route, status}];
    Histogram &h = m_latency[route];
    // A route's first request sizes its buckets; every later request finds them already sized.
    if (h.buckets.empty())
        h.buckets.resize(kBounds.size(), 0);
    // Only the first bound at or above the duration counts it: 0.003 s lands in the 0.005 bucket
    // alone. A duration over 10 s lands in no bucket and shows only in +Inf, through count.
    for (std::size_t i = 0; i < kBounds.size(); ++i) {
        if (seconds <= kBounds[i]) {
            ++h.buckets[i];
            break;
        }
    }
    h.sum += seconds;
    ++h.count;
    if (databaseError)
        ++m_databaseErrors;
}

void ServerMetrics::AddReading(std::string name, std::string help, const char *type,
                               std::function<double()> read)
{
    std::lock_guard hold(m_lock);
    m_readings.push_back({std::move(name), std::move(help), type, std::move(read)});
}

QByteArray ServerMetrics::Text() const
{
    QByteArray out;
    std::lock_guard hold(m_lock);
    Line(out, "# HELP dorvena_requests_total Requests answered, by route and status.");
    Line(out, "# TYPE dorvena_requests_total counter");
    for (const auto &[key, count] : m_requests)
        out.append("dorvena_requests_total{route=\"" + Label(key.first) + "\",status=\"" +
                   QByteArray::number(key.second) + "\"} " + QByteArray::number(count) + '\n');

    Line(out, "# HELP dorvena_request_duration_seconds Time from a request's arrival to its "
              "answer, by route.");
    Line(out, "# TYPE dorvena_request_duration_seconds histogram");
    for (const auto &[route, h] : m_latency) {
        const QByteArray label = "route=\"" + Label(route) + "\"";
        // The running sum makes each le bucket count every request at or below its bound, as the
        // format needs: stored counts 1,0,2 are written as 1,1,3.
        std::uint64_t cumulative = 0;
        for (std::size_t i = 0; i < kBounds.size(); ++i) {
            cumulative += h.buckets[i];
            out.append("dorvena_request_duration_seconds_bucket{" + label + ",le=\"" +
                       Number(kBounds[i]) + "\"} " + QByteArray::number(cumulative) + '\n');
        }
        out.append("dorvena_request_duration_seconds_bucket{" + label + ",le=\"+Inf\"} " +
                   QByteArray::number(h.count) + '\n');
        out.append("dorvena_request_duration_seconds_sum{" + label + "} " + Number(h.sum) + '\n');
        out.append("dorvena_request_duration_seconds_count{" + label + "} " +
                   QByteArray::number(h.count) + '\n');
    }

    Line(out, "# HELP dorvena_database_errors_total Requests that failed on a database error.");
    Line(out, "# TYPE dorvena_database_errors_total counter");
    out.append("dorvena_database_errors_total " + QByteArray::number(m_databaseErrors) + '\n');
    Line(out, "# HELP dorvena_refused_connections_total Connections answered 503 at once "
              "because a connection cap was reached.");
    Line(out, "# TYPE dorvena_refused_connections_total counter");
    out.append("dorvena_refused_connections_total " +
               QByteArray::number(quint64(m_refused.load())) + '\n');
    for (const Reading &r : m_readings) {
        const QByteArray name = QByteArray::fromStdString(r.name);
        out.append("# HELP " + name + ' ' + QByteArray::fromStdString(r.help) + '\n');
        out.append("# TYPE " + name + ' ' + r.type + '\n');
        out.append(name + ' ' + Number(r.read()) + '\n');
    }
    return out;
}

} // namespace appserver
