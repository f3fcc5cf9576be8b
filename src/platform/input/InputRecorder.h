#pragma once
// Writes the input of a session as an input script (see InputScript.h) that plays the same
// session again: the seed at the top, then every pointer event and key of every frame, at its
// frame, with points in window pixels from the top left. A session on a real clock also writes
// each frame's length, so a headless replay sees the same frames:
//
//   seed 42
//   frame 31 tap 270 420
//   frame 90 down 120 700
//   frame 96 up 130 560
//
// Lines are buffered and go to disk in the background of the system's file cache; Close (or the
// destructor) writes the rest. Main thread only.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/input/Input.h"

namespace input {

class InputRecorder {
public:
    InputRecorder() = default;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;
    ~InputRecorder() { Close(); }

    // Creates (or replaces) the file and writes the header; false and `why` when it cannot.
    // `header` lines are written as comments above the seed.
    bool Open(const std::filesystem::path& file, unsigned long long seed, const std::vector<std::string>& header,
              std::string* why = nullptr);
    // Records the events of the frame `frame`; `frameSeconds` is written when `realClock`.
    void Record(long long frame, double frameSeconds, const std::vector<PointerEvent>& pointers,
                const std::vector<Key>& keys);
    // Observes `input` from the next frame on (frame numbers and lengths from engine::Time).
    void Attach(InputSystem& input, bool realClock);
    bool Close();
    bool IsOpen() const { return file_ != nullptr; }

private:
    void Line(long long frame, const char* action, engine::Vector2 picturePoint);

    std::FILE* file_ = nullptr;
    bool held_ = false;
};

// The script word of a key ("space", "enter", "escape"); null for keys a script cannot press.
const char* KeyWord(Key key);

}  // namespace input
