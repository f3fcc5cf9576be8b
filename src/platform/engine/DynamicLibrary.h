#pragma once
// Libraries opened when a feature first needs them, so that a run without the feature (headless,
// tests) never maps them and what they pull in.

#include <initializer_list>
#include <string>
#include <utility>

namespace engine::DynamicLibrary {

// A call to look up: its name in the library and where its address goes (the address of a
// function pointer, as dlsym is used).
using Call = std::pair<const char*, void**>;

// Opens `soname` (kept open for the process) and fills each call. False, with the reason in
// `why`, when the library or one of the calls is missing. Any thread.
bool Load(const char* soname, std::initializer_list<Call> calls, std::string& why);

}  // namespace engine::DynamicLibrary
