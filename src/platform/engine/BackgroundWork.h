#pragma once
// Work on other threads (or outside the process) whose answer the game waits for in real time:
// network requests, pings, time queries. A headless run keeps a virtual clock that may run far
// ahead of the wall clock; while such work is under way its frames are paced at real time, so
// that a wait of "2 s" for an answer is two seconds of the wall clock, as on a phone. With
// nothing under way a headless run goes at full speed. Any thread.

namespace engine::BackgroundWork {

void Begin();
void End();
bool Busy();

// Begin for the life of the object.
class Scope {
public:
    Scope() { Begin(); }
    ~Scope() { End(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
};

// Called once a headless frame: while work is under way, waits until `frameSeconds` of real
// time have passed since the last paced frame, or until nothing is under way any more. Main
// thread.
void Pace(double frameSeconds);

}  // namespace engine::BackgroundWork
