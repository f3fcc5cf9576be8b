#include "toolbox/gametime/DateTime.h"

#include <algorithm>

namespace Norra::Toolbox {

namespace {
constexpr std::uint64_t kLocalMask = 0x8000'0000'0000'0000ull;
constexpr std::uint64_t kKindMask = 0xC000'0000'0000'0000ull;
constexpr std::uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr std::int64_t kTicksCeiling = 0x4000'0000'0000'0000ll;

// The instant of `ticks` for asking a zone its offset, held within the years a system time can
// hold (the zone rules of the far past and future are the edge ones anyway).
engine::SystemTime ZoneQueryTime(std::int64_t ticks) {
    constexpr std::int64_t kSpan = 200LL * 365 * TimeSpan::TicksPerDay;
    return TimeOfTicks(std::clamp(ticks, kUnixEpochTicks - kSpan, kUnixEpochTicks + kSpan));
}

std::int64_t OffsetTicks(std::chrono::seconds offset) { return offset.count() * TimeSpan::TicksPerSecond; }
}  // namespace

std::int64_t TicksOf(engine::SystemTime t) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return std::chrono::floor<Ticks>(t.time_since_epoch()).count() + kUnixEpochTicks;
}

engine::SystemTime TimeOfTicks(std::int64_t ticks) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
    return engine::SystemTime(std::chrono::duration_cast<engine::SystemTime::duration>(Ticks(ticks - kUnixEpochTicks)));
}

DateTime DateTime::Now(const engine::Clock& clock) { return {TicksOf(clock.LocalNow()), Kind::Local}; }

std::int64_t DateTime::ToBinary(const engine::Clock& clock) const {
    if (kind == Kind::Unspecified) return ticks;
    const engine::SystemTime local = ZoneQueryTime(ticks);
    std::int64_t utc = ticks - OffsetTicks(std::chrono::duration_cast<std::chrono::seconds>(local - clock.LocalToUtc(local)));
    if (utc < 0) utc += kTicksCeiling;  // a local time just after the minimum, in a zone east of UTC
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(utc) | kLocalMask);
}

DateTime DateTime::FromBinary(std::int64_t binary, const engine::Clock& clock) {
    const auto bits = static_cast<std::uint64_t>(binary);
    if ((bits & kKindMask) == 0) return binary <= kMaxTicks ? DateTime{binary, Kind::Unspecified} : MinValue();
    if ((bits & kKindMask) != kLocalMask) return MinValue();
    auto utc = static_cast<std::int64_t>(bits & kTicksMask);
    if (utc > kTicksCeiling - TimeSpan::TicksPerDay) utc -= kTicksCeiling;
    const std::int64_t local = utc + OffsetTicks(clock.UtcOffset(ZoneQueryTime(utc)));
    if (local < 0 || local > kMaxTicks) return MinValue();
    return {local, Kind::Local};
}

}  // namespace Norra::Toolbox
