#pragma once
// Date-times as the phone's runtime keeps them: 100-nanosecond ticks since 0001-01-01 00:00 of
// the wall clock, and a kind (local or unspecified). The 64-bit binary form is what saved files
// hold: for a local time the UTC ticks with the top bit set, for an unspecified one the ticks
// with the kind bits 0; the minimum date-time (0001-01-01, unspecified) is 0.

#include <chrono>
#include <cstdint>

#include "platform/engine/Clock.h"

namespace Norra::Toolbox {

struct TimeSpan {
    std::int64_t ticks = 0;

    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;
    // Whole days, truncated toward zero.
    int Days() const { return static_cast<int>(ticks / TicksPerDay); }
    // The seconds part, -59 to 59 (not the total).
    int Seconds() const { return static_cast<int>(ticks / TicksPerSecond % 60); }
    double TotalSeconds() const { return static_cast<double>(ticks) / TicksPerSecond; }
};

struct DateTime {
    enum class Kind { Unspecified, Local };

    std::int64_t ticks = 0;  // of the wall clock for a local time
    Kind kind = Kind::Unspecified;

    static constexpr DateTime MinValue() { return {}; }
    // Now on the local wall clock of `clock`.
    static DateTime Now(const engine::Clock& clock = engine::Clock::Current());

    std::int64_t ToBinary(const engine::Clock& clock = engine::Clock::Current()) const;
    // A value the binary form does not describe (kind bits of a UTC time, ticks out of range) is
    // read as the minimum date-time.
    static DateTime FromBinary(std::int64_t binary, const engine::Clock& clock = engine::Clock::Current());

    friend TimeSpan operator-(const DateTime& a, const DateTime& b) { return {a.ticks - b.ticks}; }
    bool operator==(const DateTime&) const = default;
};

// Ticks of 1970-01-01 00:00.
inline constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;
inline constexpr std::int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

// Between system times and ticks (system times hold the years 1678 to 2261).
std::int64_t TicksOf(engine::SystemTime t);
engine::SystemTime TimeOfTicks(std::int64_t ticks);

}  // namespace Norra::Toolbox
