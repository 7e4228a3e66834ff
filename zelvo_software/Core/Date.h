#pragma once

#include <QDateTime>
#include <cmath>
#include <compare>

namespace nuvra {

// A point in time as seconds since 2001-01-01 00:00:00 UTC, kept as a double so that stored
// documents round-trip exactly (QDateTime keeps only milliseconds).
class Date {
public:
    static constexpr qint64 kReferenceEpochSeconds = 978307200;  // 2001-01-01T00:00:00Z in Unix time

    constexpr Date() = default;
    static constexpr Date fromReferenceSeconds(double seconds) { return Date(seconds); }
    static Date fromDateTime(const QDateTime& dateTime) {
        return Date(double(dateTime.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceEpochSeconds));
    }
    static Date fromUnixSeconds(double seconds) { return Date(seconds - double(kReferenceEpochSeconds)); }
    static Date now() { return fromDateTime(QDateTime::currentDateTimeUtc()); }

    constexpr double referenceSeconds() const { return m_seconds; }
    double unixSeconds() const { return m_seconds + double(kReferenceEpochSeconds); }
    QDateTime toDateTime() const {
        return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(unixSeconds() * 1000.0)), Qt::UTC);
    }
    Date addingSeconds(double seconds) const { return Date(m_seconds + seconds); }
    double secondsSince(Date other) const { return m_seconds - other.m_seconds; }

    constexpr auto operator<=>(const Date&) const = default;

private:
    constexpr explicit Date(double seconds) : m_seconds(seconds) {}
    double m_seconds = 0;
};

}  // namespace nuvra
