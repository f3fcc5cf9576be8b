#pragma once
// A scene named in scene data by its path; it reads as the path wherever a path is expected.

#include <string>

namespace startup {

struct SceneReference {
    std::string scenePath;

    const std::string& ScenePath() const { return scenePath; }
    void SetScenePath(std::string path) { scenePath = std::move(path); }
    operator const std::string&() const { return scenePath; }  // NOLINT: reads as its path
};

}  // namespace startup
