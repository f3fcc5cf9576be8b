/*
 * Formats each frame's input as script lines and owns the output file. Attach() installs Record()
 * as the input system's observer, so it receives raw events before the UI takes any; Record()
 * drops them while no file is open. Close() ends the file, and Open() calls it first so that a
 * recorder can be reused.
 */
#include "platform/input/InputRecorder.h"

#include <cmath>

#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"

namespace input {

const char* KeyWord(Key key) {
    switch (key) {
        case Key::Space: return "space";
        case Key::Return: return "enter";
        case Key::Escape: return "escape";
        case Key::Other: return nullptr;
    }
    return nullptr;
}

bool InputRecorder::Open(const std::filesystem::path& file, unsigned long long seed,
                         const std::vector<std::string>& header, std::string* why) {
    Close();
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) {
        if (why) *why = "cannot be written";
        return false;
    }
    static constexpr size_t kBuffer = 64 * 1024;
    // The buffer has to be set before the first write to the stream; with a null pointer the
    // library allocates it.
    std::setvbuf(file_, nullptr, _IOFBF, kBuffer);
    for (const std::string& line : header) std::fprintf(file_, "# %s\n", line.c_str());
    std::fprintf(file_, "seed %llu\n", seed);
    return true;
}

void InputRecorder::Line(long long frame, const char* action, engine::Vector2 p) {
    // Pointer positions count from the bottom left of the picture; scripts from the top left.
    const float y = static_cast<float>(engine::Screen::Height()) - p.y;
    // Nine significant digits are enough to read a float back exactly.
    std::fprintf(file_, "frame %lld %s %.9g %.9g\n", frame, action, static_cast<double>(p.x), static_cast<double>(y));
}

void InputRecorder::Record(long long frame, double frameSeconds, const std::vector<PointerEvent>& pointers,
                           const std::vector<Key>& keys) {
    if (!file_) return;
    // A length that is not finite means the frame lengths are not recorded; Attach() passes NAN
    // for that. Otherwise the line is written even for a frame without events.
    if (std::isfinite(frameSeconds)) std::fprintf(file_, "frame %lld dt %.9g\n", frame, frameSeconds);
    for (size_t i = 0; i < pointers.size(); ++i) {
        const PointerEvent& e = pointers[i];
        if (e.pointerId != 0) continue;
        // A down directly followed by an up at the same point becomes one "tap" line, and the
        // extra ++i skips the up. Replay pushes the same pair again. If the point differs, or
        // another pointer's event lies between, they stay separate lines.
        const bool tap = e.phase == PointerPhase::Down && i + 1 < pointers.size() &&
                         pointers[i + 1].phase == PointerPhase::Up && pointers[i + 1].pointerId == 0 &&
                         pointers[i + 1].position.x == e.position.x && pointers[i + 1].position.y == e.position.y;
        if (tap) {
            Line(frame, "tap", e.position);
            ++i;
            continue;
        }
        switch (e.phase) {
            case PointerPhase::Down:
                held_ = true;
                Line(frame, "down", e.position);
                break;
            case PointerPhase::Move:
                if (held_) Line(frame, "move", e.position);  // hovering changes nothing
                break;
            case PointerPhase::Up:
                held_ = false;
                Line(frame, "up", e.position);
                break;
            case PointerPhase::Scroll: {
                const float y = static_cast<float>(engine::Screen::Height()) - e.position.y;
                std::fprintf(file_, "frame %lld scroll %.9g %.9g %.9g\n", frame, static_cast<double>(e.position.x),
                             static_cast<double>(y), static_cast<double>(e.scroll.y));
                break;
            }
        }
    }
    // Keys follow all pointers, as the two lists carry no order between them. Key::Other has no
    // script word and is left out.
    for (Key key : keys)
        if (const char* word = KeyWord(key)) std::fprintf(file_, "frame %lld key %s\n", frame, word);
}

void InputRecorder::Attach(InputSystem& input, bool realClock) {
    // The observer holds a bare pointer to this recorder, which must therefore outlive it or be
    // replaced as observer first.
    input.SetObserver([this, realClock](const std::vector<PointerEvent>& pointers, const std::vector<Key>& keys) {
        Record(engine::Time::FrameCount(), realClock ? engine::Time::UnscaledDeltaTimeAsDouble() : NAN, pointers, keys);
    });
}

bool InputRecorder::Close() {
    if (!file_) return true;
    // fclose writes out what is still buffered, so false can mean that the last lines were lost.
    // Closing twice is harmless, since the second call finds no file.
    const bool ok = std::fclose(file_) == 0;
    file_ = nullptr;
    return ok;
}

}  // namespace input
