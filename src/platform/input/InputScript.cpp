/*
 * Parses lines of timed input into steps and plays them back as an input source. Parse() tries
 * each line first as a setting, then as a step, and gives up at the first bad one; the TapAt,
 * PressAt and KeyAt families build the same steps in code. In each frame Poll() picks the due
 * steps, and Fire() pushes their events into the input system or changes the world's pause state.
 * steps_ and fired_ run in parallel, so Add() extends both together.
 */
#include "platform/input/InputScript.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace input {

namespace {

// Moments and coordinates beyond these are typing errors; they also keep every value within
// what the step's integer frame and float point can hold.
constexpr double kLatestMoment = 1e9;
constexpr double kFarthestPoint = 1e6;

// A finite number within +-limit written in full ("nan", "inf" and out-of-range values are not).
std::optional<double> ParseNumber(const std::string& word, double limit) {
    double value = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
    // from_chars stops at the first character that does not fit, so "12px" parses as 12 with the
    // end short of the word; comparing the end rejects it.
    if (ec != std::errc() || end != word.data() + word.size()) return std::nullopt;
    // from_chars accepts "nan" and "inf". The finite test is needed because NaN compares false
    // with the limit and would pass.
    if (!std::isfinite(value) || std::fabs(value) > limit) return std::nullopt;
    return value;
}

std::optional<Key> ParseKey(const std::string& word) {
    if (word == "space") return Key::Space;
    if (word == "enter" || word == "return") return Key::Return;
    if (word == "escape") return Key::Escape;
    return std::nullopt;
}

// Both time and frame are filled, but Due() reads only the one that atFrame selects. The cast
// drops a fraction, so "frame 31.7" means frame 31; for parsed steps kLatestMoment keeps it in
// range.
ScriptStep StepAt(bool atFrame, double when, ScriptStep::Action action) {
    ScriptStep step;
    step.atFrame = atFrame;
    step.time = when;
    step.frame = static_cast<long long>(when);
    step.action = action;
    return step;
}

ScriptStep Tap(bool atFrame, double when, engine::Vector2 point) {
    ScriptStep step = StepAt(atFrame, when, ScriptStep::Action::Tap);
    step.point = point;
    return step;
}

ScriptStep Press(bool atFrame, double when, std::string button) {
    ScriptStep step = StepAt(atFrame, when, ScriptStep::Action::Press);
    step.button = std::move(button);
    return step;
}

ScriptStep KeyPress(bool atFrame, double when, Key key) {
    ScriptStep step = StepAt(atFrame, when, ScriptStep::Action::Key);
    step.key = key;
    return step;
}

// One line's step, or a reason why it is not one.
std::optional<ScriptStep> ParseLine(const std::vector<std::string>& words, std::string& why) {
    // The shortest step has three words, as in "at 2 background", so words[0] to words[2] can be
    // read from here on. Each action then checks its own exact word count, and a wrong count falls
    // through to the general message at the end.
    if (words.size() < 3 || (words[0] != "at" && words[0] != "frame")) {
        why = "expected 'at SECONDS' or 'frame N' and an action";
        return std::nullopt;
    }
    auto when = ParseNumber(words[1], kLatestMoment);
    if (!when || *when < 0) {
        why = "bad moment '" + words[1] + "'";
        return std::nullopt;
    }
    const bool atFrame = words[0] == "frame";
    const std::string& action = words[2];
    if (action == "tap" && words.size() == 5) {
        auto x = ParseNumber(words[3], kFarthestPoint), y = ParseNumber(words[4], kFarthestPoint);
        if (!x || !y) {
            why = "bad point";
            return std::nullopt;
        }
        return Tap(atFrame, *when, {static_cast<float>(*x), static_cast<float>(*y)});
    }
    if (action == "press" && words.size() == 4) return Press(atFrame, *when, words[3]);
    for (auto [name, pointerAction] : {std::pair{"down", ScriptStep::Action::Down}, std::pair{"move", ScriptStep::Action::Move},
                                       std::pair{"up", ScriptStep::Action::Up}}) {
        if (action != name || words.size() != 5) continue;
        auto x = ParseNumber(words[3], kFarthestPoint), y = ParseNumber(words[4], kFarthestPoint);
        if (!x || !y) {
            why = "bad point";
            return std::nullopt;
        }
        // Tap() serves to fill in moment and point; the action is then replaced. Scroll below does
        // the same.
        ScriptStep step = Tap(atFrame, *when, {static_cast<float>(*x), static_cast<float>(*y)});
        step.action = pointerAction;
        return step;
    }
    if (action == "scroll" && words.size() == 6) {
        auto x = ParseNumber(words[3], kFarthestPoint), y = ParseNumber(words[4], kFarthestPoint);
        auto steps = ParseNumber(words[5], kFarthestPoint);
        if (!x || !y || !steps) {
            why = "bad point or steps";
            return std::nullopt;
        }
        ScriptStep step = Tap(atFrame, *when, {static_cast<float>(*x), static_cast<float>(*y)});
        step.action = ScriptStep::Action::Scroll;
        step.scrollSteps = static_cast<float>(*steps);
        return step;
    }
    if ((action == "background" || action == "foreground") && words.size() == 3)
        return StepAt(atFrame, *when, action == "background" ? ScriptStep::Action::Background : ScriptStep::Action::Foreground);
    if (action == "key" && words.size() == 4) {
        auto key = ParseKey(words[3]);
        if (!key) {
            why = "unknown key '" + words[3] + "'";
            return std::nullopt;
        }
        return KeyPress(atFrame, *when, *key);
    }
    why = "expected 'tap X Y', 'press NAME', 'key KEY', 'down|move|up X Y', 'scroll X Y STEPS', 'dt SECONDS', "
          "'background' or 'foreground'";
    return std::nullopt;
}

}  // namespace

// "seed N" and "frame N dt S": true when the line is one (or `why` says why it is a bad one).
bool InputScript::ParseSetting(const std::vector<std::string>& words, InputScript& script, std::string& why) {
    // The caller has skipped empty lines, so words[0] exists. A false return has two meanings:
    // with `why` empty the line is no setting and may be a step, with `why` filled it is a bad
    // setting.
    if (words[0] == "seed") {
        unsigned long long seed = 0;
        // Any count but two leaves w empty and gives the same message as a bad number. Parsing
        // into an unsigned type also refuses a minus sign.
        const std::string& w = words.size() == 2 ? words[1] : std::string();
        auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), seed);
        if (w.empty() || ec != std::errc() || end != w.data() + w.size()) why = "expected 'seed N'";
        else script.seed_ = seed;
        return why.empty();
    }
    // Only the exact form "frame 12 dt 0.016" is a setting; other lines starting with "frame" go
    // on to ParseLine().
    if (words.size() != 4 || words[0] != "frame" || words[2] != "dt") return false;
    auto frame = ParseNumber(words[1], kLatestMoment);
    auto dt = ParseNumber(words[3], 10.0);
    // The frame is a map key and must be whole: 12.5 is refused here, while a step would cut it to
    // 12. A length may be from 0 to 10 seconds, and a later line for the same frame replaces the
    // earlier one.
    if (!frame || *frame < 0 || *frame != std::floor(*frame)) why = "bad moment '" + words[1] + "'";
    else if (!dt || *dt < 0) why = "bad frame length '" + words[3] + "'";
    else script.frameDeltas_[static_cast<long long>(*frame)] = *dt;
    return why.empty();
}

// Empty for a frame that has no "dt" line.
std::optional<double> InputScript::FrameDelta(long long frame) const {
    auto it = frameDeltas_.find(frame);
    if (it == frameDeltas_.end()) return std::nullopt;
    return it->second;
}

std::optional<InputScript> InputScript::Parse(std::string_view text, std::string* error) {
    InputScript script;
    std::istringstream lines{std::string(text)};
    std::string line;
    // Blank and comment lines count too, so the number in an error matches the line in the text.
    for (int number = 1; std::getline(lines, line); ++number) {
        // Without a '#', find returns npos and substr keeps the whole line. Since '#' cuts the
        // line and whitespace splits it, a button name in a script can contain neither.
        line = line.substr(0, line.find('#'));
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        std::string why;
        if (ParseSetting(words, script, why)) continue;
        // A reason left by ParseSetting() must survive, so ParseLine() runs only when there is
        // none.
        auto step = why.empty() ? ParseLine(words, why) : std::nullopt;
        if (!step) {
            if (error) *error = "line " + std::to_string(number) + ": " + why;
            return std::nullopt;
        }
        script.Add(std::move(*step));
    }
    return script;
}

InputScript& InputScript::Add(ScriptStep step) {
    steps_.push_back(std::move(step));
    fired_.push_back(false);
    return *this;
}

// These builders skip the parser's range checks. Points are window pixels from the top left, as in
// the text form.
InputScript& InputScript::TapAt(double seconds, engine::Vector2 point) { return Add(Tap(false, seconds, point)); }
InputScript& InputScript::TapAtFrame(long long frame, engine::Vector2 point) {
    return Add(Tap(true, static_cast<double>(frame), point));
}
InputScript& InputScript::PressAt(double seconds, std::string button) {
    return Add(Press(false, seconds, std::move(button)));
}
InputScript& InputScript::PressAtFrame(long long frame, std::string button) {
    return Add(Press(true, static_cast<double>(frame), std::move(button)));
}
InputScript& InputScript::KeyAt(double seconds, Key key) { return Add(KeyPress(false, seconds, key)); }
InputScript& InputScript::KeyAtFrame(long long frame, Key key) {
    return Add(KeyPress(true, static_cast<double>(frame), key));
}

bool InputScript::Due(const ScriptStep& step) const {
    // With >= a step whose frame has already passed still fires at the next poll.
    if (step.atFrame) return engine::Time::FrameCount() >= step.frame;
    // The small margin absorbs rounding in summed frame lengths: ten additions of 0.1 give
    // 0.9999999999999999, which would otherwise delay a step at 1 by a frame.
    return engine::Time::UnscaledTime() + 1e-9 >= step.time;
}

void InputScript::Poll(InputSystem& input) {
    // Every step fires once, in the first frame at or after its moment; steps due in the same
    // frame fire in the order written.
    for (size_t i = 0; i < steps_.size(); ++i) {
        if (fired_[i] || !Due(steps_[i])) continue;
        // Marked before firing, so a step is spent even if its button is not shown; it is not
        // tried again. Overdue steps follow list order, not their moments.
        fired_[i] = true;
        ++firedCount_;
        Fire(steps_[i], input);
    }
}

void InputScript::Fire(const ScriptStep& step, InputSystem& input) const {
    switch (step.action) {
        case ScriptStep::Action::Tap:
            // The conversion happens at firing time, with the window mapping then in force.
            PushTap(input, input.FromWindowPixels(step.point));
            break;
        case ScriptStep::Action::Key:
            input.PushKey(step.key);
            break;
        case ScriptStep::Action::Down:
        case ScriptStep::Action::Move:
        case ScriptStep::Action::Up: {
            const PointerPhase phase = step.action == ScriptStep::Action::Down ? PointerPhase::Down
                                       : step.action == ScriptStep::Action::Up ? PointerPhase::Up
                                                                               : PointerPhase::Move;
            // Pointer id 0 makes this the primary pointer, the one that drives the game's press
            // state.
            input.PushPointer({phase, input.FromWindowPixels(step.point), 0});
            break;
        }
        case ScriptStep::Action::Scroll: {
            PointerEvent scroll{PointerPhase::Scroll, input.FromWindowPixels(step.point), 0};
            scroll.scroll = {0, step.scrollSteps};
            input.PushPointer(scroll);
            break;
        }
        case ScriptStep::Action::Press:
            // The locator already answers with a pointer position, so this point must not go
            // through FromWindowPixels().
            if (auto point = input.LocateButton(step.button)) PushTap(input, *point);
            else engine::Log::Warning("[InputScript] No button named " + step.button + " is shown");
            break;
        case ScriptStep::Action::Background:
        case ScriptStep::Action::Foreground: {
            const bool away = step.action == ScriptStep::Action::Background;
            engine::World& world = engine::World::Current();
            // Repeating the current state does nothing, so behaviours are not told twice. The
            // change takes effect at once, during polling, before the events pushed in this frame
            // are routed.
            if (world.ApplicationPaused() != away) world.SetApplicationPaused(away);
            break;
        }
    }
}

// Both events arrive in one frame: if the UI does not take the press, down and up are both set for
// that frame and held is already false again.
void PushTap(InputSystem& input, engine::Vector2 point) {
    input.PushPointer({PointerPhase::Down, point, 0});
    input.PushPointer({PointerPhase::Up, point, 0});
}

}  // namespace input
