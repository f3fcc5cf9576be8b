/*
 * Sends each log line to standard error and to the registered sinks, all held in one process-wide
 * state. Write and Always both pass through Deliver, where the switch is weighed against each
 * sink's own flag. LogCapture is such a sink, registered for exactly its lifetime.
 */
#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace engine {

namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
    bool evenWhenOff;
};
struct LogState {
    // Recursive because sinks run with the lock held, and a sink that logs or edits the sink list
    // locks it again on the same thread.
    std::recursive_mutex mutex;
    std::vector<SinkEntry> sinks;
    int nextId = 1;
    bool enabled = true;
    bool console = true;
};
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
}  // namespace

namespace {
void Deliver(LogLevel level, std::string_view text, bool always) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The copy also supplies the terminating null that fprintf needs and a string_view does not
    // promise.
    LogLine line{level, std::string(text)};
    bool on = s.enabled || always;
    if (on && s.console) std::fprintf(stderr, "%s%s\n", Prefix(level), line.text.c_str());
    // A sink removed during delivery still gets this line; one added gets the next.
    auto sinks = s.sinks;  // a sink may add or remove sinks
    for (const auto& e : sinks)
        if (on || e.evenWhenOff) e.sink(line);
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) { Deliver(level, text, false); }
void Log::Always(LogLevel level, std::string_view text) { Deliver(level, text, true); }

void Log::SetEnabled(bool on) { State().enabled = on; }
bool Log::Enabled() { return State().enabled; }
void Log::SetConsoleOutput(bool on) { State().console = on; }

int Log::AddSink(Sink sink, bool evenWhenOff) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.push_back({id, std::move(sink), evenWhenOff});
    return id;
}

void Log::RemoveSink(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const SinkEntry& e) { return e.id == id; });
}

LogCapture::LogCapture() {
    id_ = Log::AddSink([this](const LogLine& l) { lines_.push_back(l); }, true);
}
// The sink holds a raw `this`, so it must be gone before lines_ is.
LogCapture::~LogCapture() { Log::RemoveSink(id_); }

int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    // Counts lines, not occurrences; an empty fragment matches every line.
    for (const auto& l : lines_)
        if (l.text.find(fragment) != std::string::npos) ++n;
    return n;
}
int LogCapture::Count(LogLevel level) const {
    int n = 0;
    for (const auto& l : lines_)
        if (l.level == level) ++n;
    return n;
}
std::string LogCapture::Joined() const {
    std::string out;
    for (const auto& l : lines_) out += l.text + "\n";
    return out;
}

}  // namespace engine
