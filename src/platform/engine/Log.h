#pragma once
// The engine log: single lines at three levels, an on/off switch, and sinks.
// The default sink writes to standard error. A LogCapture collects lines for tests.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Format.h"

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    template <class... A>
    static void InfoFormat(std::string_view f, const A&... a) { Write(LogLevel::Info, Format(f, a...)); }
    template <class... A>
    static void WarningFormat(std::string_view f, const A&... a) { Write(LogLevel::Warning, Format(f, a...)); }
    template <class... A>
    static void ErrorFormat(std::string_view f, const A&... a) { Write(LogLevel::Error, Format(f, a...)); }

    static void Write(LogLevel level, std::string_view text);
    // A line the person running the program must see even while the log switch is off (a
    // damaged file kept aside, progress that cannot be saved): standard error and every sink.
    static void Always(LogLevel level, std::string_view text);

    // The engine's log switch: while off, only sinks added with evenWhenOff receive lines.
    static void SetEnabled(bool on);
    static bool Enabled();

    static int AddSink(Sink sink, bool evenWhenOff = false);
    static void RemoveSink(int id);
    // Turns the standard-error sink on or off (headless tests keep it quiet).
    static void SetConsoleOutput(bool on);
};

// Collects every line written while it lives, whatever the switch says.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogLine>& Lines() const { return lines_; }
    // Lines that contain the fragment.
    int Count(std::string_view fragment) const;
    int Count(LogLevel level) const;
    bool Contains(std::string_view fragment) const { return Count(fragment) > 0; }
    void Clear() { lines_.clear(); }
    std::string Joined() const;

private:
    int id_;
    std::vector<LogLine> lines_;
};

}  // namespace engine
