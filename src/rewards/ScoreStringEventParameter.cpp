/*
 * Formats the score for analytics, using 0 when no score data is set.
 */
#include "rewards/ScoreStringEventParameter.h"

#include <cstdlib>

namespace rewards {

std::string ScoreStringEventParameter::Format(int score) {
    // Widened before taking the absolute value, because the lowest int has no positive counterpart
    // in int.
    std::string digits = std::to_string(std::llabs(static_cast<long long>(score)));
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return score < 0 ? "-" + digits : digits;
}

std::string ScoreStringEventParameter::GetParameterValue() { return Format(scoreData ? scoreData->CurrentScore() : 0); }

}  // namespace rewards
