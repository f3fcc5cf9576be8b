#pragma once
// Scripted input: steps that fire at a moment (unscaled seconds since start) or at a frame. A
// script file has one step a line; '#' starts a comment. Points are window pixels from the top
// left, in every mode (a headless picture has the window's size):
//
//   at 1.5 tap 270 480        tap at a window point
//   frame 30 press PlayBtn    tap the centre of the button whose object is named PlayBtn
//   at 2 key space            press a key (space, enter, escape)
//   frame 40 down 100 700     the primary pointer goes down, moves (while held) or comes up
//   frame 41 move 100 650
//   frame 44 up 100 600
//   seed 42                   the seed of the random draws (unless --seed says otherwise)
//   frame 12 dt 0.0171        the frame's length in seconds, for headless replays of a session
//                             that ran on a real clock (a recorded one); 1/60 s otherwise
//   at 5 background           the app goes to the background (as a minimised window does)
//   at 9 foreground           and comes back

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Input.h"

namespace input {

struct ScriptStep {
    enum class Action { Tap, Press, Key, Down, Move, Up, Scroll, Background, Foreground };
    bool atFrame = false;  // else at a time
    double time = 0;
    long long frame = 0;
    Action action = Action::Tap;
    engine::Vector2 point;  // window pixels from the top left
    std::string button;
    input::Key key = Key::Space;
    float scrollSteps = 0;  // Scroll: the wheel's turn, > 0 away from the player
};

class InputScript final : public InputSource {
public:
    // Null and a message naming the line when the text does not parse.
    static std::optional<InputScript> Parse(std::string_view text, std::string* error = nullptr);

    InputScript& TapAt(double seconds, engine::Vector2 point);
    InputScript& TapAtFrame(long long frame, engine::Vector2 point);
    InputScript& PressAt(double seconds, std::string button);
    InputScript& PressAtFrame(long long frame, std::string button);
    InputScript& KeyAt(double seconds, Key key);
    InputScript& KeyAtFrame(long long frame, Key key);
    InputScript& Add(ScriptStep step);

    void Poll(InputSystem& input) override;
    bool Finished() const { return firedCount_ == steps_.size(); }
    const std::vector<ScriptStep>& Steps() const { return steps_; }
    std::optional<unsigned long long> Seed() const { return seed_; }
    // The length of frame `frame` when the script gives one.
    std::optional<double> FrameDelta(long long frame) const;

private:
    static bool ParseSetting(const std::vector<std::string>& words, InputScript& script, std::string& why);
    bool Due(const ScriptStep& step) const;
    void Fire(const ScriptStep& step, InputSystem& input) const;

    std::vector<ScriptStep> steps_;
    std::vector<bool> fired_;
    size_t firedCount_ = 0;
    std::optional<unsigned long long> seed_;
    std::map<long long, double> frameDeltas_;
};

// Down and up at one pointer point (from the bottom left) in the same frame.
void PushTap(InputSystem& input, engine::Vector2 point);

}  // namespace input
