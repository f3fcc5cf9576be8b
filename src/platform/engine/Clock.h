#pragma once
// Wall-clock time (UTC now, the local zone) and the monotonic clock the frame loop reads.
// The running world's clock is reached through Clock::Current(); tests install a FakeClock.

#include <chrono>
#include <functional>

namespace engine {

using SystemTime = std::chrono::system_clock::time_point;

class Clock {
public:
    virtual ~Clock() = default;
    // Now, in UTC.
    virtual SystemTime UtcNow() const = 0;
    // Offset of the local zone from UTC at a moment.
    virtual std::chrono::seconds UtcOffset(SystemTime at) const = 0;
    // Seconds on a clock that never goes back.
    virtual double MonotonicSeconds() const = 0;

    // Local wall-clock time: UTC shifted by the zone's offset.
    SystemTime LocalNow() const { auto now = UtcNow(); return now + UtcOffset(now); }
    // The instant whose local wall-clock time is `local`. A time that a daylight-saving change
    // skips comes out an offset change later; one that it repeats, as the later instant.
    SystemTime LocalToUtc(SystemTime local) const {
        SystemTime guess = local - UtcOffset(local);
        return local - UtcOffset(guess);
    }

    // The running world's clock, or the system clock when no world runs.
    static Clock& Current();
    static Clock& System();
};

class SystemClock final : public Clock {
public:
    SystemTime UtcNow() const override { return std::chrono::system_clock::now(); }
    std::chrono::seconds UtcOffset(SystemTime at) const override;
    double MonotonicSeconds() const override;
};

class FakeClock final : public Clock {
public:
    explicit FakeClock(SystemTime start = SystemTime(std::chrono::seconds(1798761600)))  // 2027-01-01 UTC
        : now_(start) {}
    SystemTime UtcNow() const override { return now_; }
    std::chrono::seconds UtcOffset(SystemTime at) const override { return zone_ ? zone_(at) : offset_; }
    double MonotonicSeconds() const override { return monotonic_; }

    void Advance(double seconds) {
        monotonic_ += seconds;
        now_ += std::chrono::duration_cast<SystemTime::duration>(std::chrono::duration<double>(seconds));
    }
    // Moves the wall clock only (a user changing the device time).
    void SetUtcNow(SystemTime t) { now_ = t; }
    void SetUtcOffset(std::chrono::seconds offset) {
        offset_ = offset;
        zone_ = nullptr;
    }
    // A zone whose offset depends on the instant (daylight saving).
    void SetZone(std::function<std::chrono::seconds(SystemTime utc)> zone) { zone_ = std::move(zone); }

private:
    SystemTime now_;
    std::chrono::seconds offset_{0};
    std::function<std::chrono::seconds(SystemTime)> zone_;
    double monotonic_ = 0;
};

}  // namespace engine
