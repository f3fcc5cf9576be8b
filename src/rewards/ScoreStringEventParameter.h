#pragma once
// The analytics parameter of the current score, written with at least four digits ("0007").

#include <string>

#include "analytics/EventParameters.h"
#include "state/ScoreDataSO.h"

namespace rewards {

class ScoreStringEventParameter : public analytics::StringEventParameter {
public:
    gameplay::ScoreDataSO* scoreData = nullptr;

    std::string GetParameterValue() override;
    bool HasParameterValue() override { return scoreData != nullptr; }

    // `score` zero-padded to four digits (12345 stays "12345", -7 gives "-0007").
    static std::string Format(int score);
};

}  // namespace rewards
