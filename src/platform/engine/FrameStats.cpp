#include "platform/engine/FrameStats.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>

namespace engine {

namespace {
using Clock = std::chrono::steady_clock;

struct SceneFrames {
    std::string scene;
    std::vector<FrameStats::Frame> frames;
};

struct State {
    FramePhase phase = FramePhase::Idle;
    Clock::time_point since = Clock::now();
    FrameStats::Frame frame;
    std::vector<SceneFrames> scenes;  // few: a look-up by name is a short walk
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> log{nullptr, &std::fclose};
    long long logged = 0;
};

State& S() {
    static State state;
    return state;
}

float& Slot(FrameStats::Frame& frame, FramePhase phase) {
    static float idle = 0;
    switch (phase) {
        case FramePhase::Update: return frame.update;
        case FramePhase::Layout: return frame.layout;
        case FramePhase::Draw: return frame.draw;
        case FramePhase::Idle: break;
    }
    return idle;
}

// The value at fraction `q` of the sorted values (nearest rank).
float Quantile(std::vector<float>& values, double q) {
    if (values.empty()) return 0;
    size_t rank = static_cast<size_t>(q * static_cast<double>(values.size() - 1) + 0.5);
    std::nth_element(values.begin(), values.begin() + static_cast<long>(rank), values.end());
    return values[rank];
}

std::string Column(std::vector<float> values) {
    char text[64];
    float longest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    float median = Quantile(values, 0.5), p99 = Quantile(values, 0.99);
    std::snprintf(text, sizeof text, " %6.2f %6.2f %7.2f |", median, p99, longest);
    return text;
}
}  // namespace

void FrameStats::SetEnabled(bool on) {
    enabled_ = on;
    S().phase = FramePhase::Idle;
}

bool FrameStats::OpenLog(const std::filesystem::path& file) {
    State& s = S();
    s.log.reset();
    if (file.empty()) return true;
    s.log.reset(std::fopen(file.c_str(), "w"));
    if (!s.log) return false;
    std::fputs("frame\tscene\ttotal_ms\tupdate_ms\tlayout_ms\tdraw_ms\n", s.log.get());
    s.logged = 0;
    return true;
}

void FrameStats::Switch(FramePhase to) {
    State& s = S();
    Clock::time_point now = Clock::now();
    Slot(s.frame, s.phase) += std::chrono::duration<float, std::milli>(now - s.since).count();
    s.since = now;
    s.phase = to;
}

void FrameStats::BeginFrame() {
    if (!enabled_) return;
    State& s = S();
    s.frame = {};
    s.since = Clock::now();
    s.phase = FramePhase::Update;
}

void FrameStats::EndFrame(std::string_view scene) {
    if (!enabled_) return;
    Switch(FramePhase::Idle);
    State& s = S();
    auto it = std::find_if(s.scenes.begin(), s.scenes.end(), [&](const SceneFrames& f) { return f.scene == scene; });
    if (it == s.scenes.end()) it = s.scenes.insert(s.scenes.end(), SceneFrames{std::string(scene), {}});
    it->frames.push_back(s.frame);
    if (s.log) {
        const Frame& f = s.frame;
        std::fprintf(s.log.get(), "%lld\t%.*s\t%.3f\t%.3f\t%.3f\t%.3f\n", ++s.logged, static_cast<int>(scene.size()),
                     scene.data(), f.Total(), f.update, f.layout, f.draw);
    }
}

FrameStats::Scope::Scope(FramePhase phase) : outer_(S().phase), on_(enabled_) {
    if (on_) Switch(phase);
}

FrameStats::Scope::~Scope() {
    if (on_ && enabled_) Switch(outer_);
}

std::string FrameStats::Summary() {
    std::string text =
        "frame stats (ms)          | frames |   over 20 ms | total: median    p99 longest | update: med    p99 longest "
        "| layout: med    p99 longest | draw: median  p99 longest |\n";
    for (const SceneFrames& scene : S().scenes) {
        std::vector<float> total, update, layout, draw;
        int over = 0;
        for (const Frame& f : scene.frames) {
            total.push_back(f.Total());
            update.push_back(f.update);
            layout.push_back(f.layout);
            draw.push_back(f.draw);
            over += f.Total() > 20 ? 1 : 0;
        }
        char head[96];
        std::snprintf(head, sizeof head, "%-26s| %6zu | %12d |      ", scene.scene.c_str(), scene.frames.size(), over);
        text += head + Column(total) + "        " + Column(update) + "        " + Column(layout) + "      " + Column(draw) +
                "\n";
    }
    return text;
}

const std::vector<FrameStats::Frame>& FrameStats::Frames(std::string_view scene) {
    static const std::vector<Frame> none;
    for (const SceneFrames& f : S().scenes)
        if (f.scene == scene) return f.frames;
    return none;
}

void FrameStats::Clear() { S().scenes.clear(); }

}  // namespace engine
