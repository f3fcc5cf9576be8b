#pragma once
// Progress types: a counter from a start value to an end value with milestones (sub values) and
// an attempts counter, e.g. a level bar or a journey map. A Progress asset has an id, the data a
// new player starts with and three optional channels; ProgressDB maps ids to them.
//
//   auto* level = engine::Assets::Create<Progress>("Level", [&](Progress& p) {
//       p.id = 1; p.defaultData = {0, {3, 5, 8}, 10, 0, 0}; p.onSubValueReached = onMilestone;
//   });

#include <vector>

#include "platform/engine/Assets.h"
#include "platform/json/Record.h"
#include "toolbox/events/BaseGameEvent.h"
#include "toolbox/events/GameEvent.h"
#include "toolbox/saving/SerializableDictionary.h"

namespace Norra::Toolbox {

struct ProgressData {
    int startValue = 0;
    std::vector<int> subValues;  // milestones, in the order they are announced
    int endValue = 0;            // reaching it completes the progress
    int currentValue = 0;
    int attemptsCount = 0;

    // Start, end, current and milestones of `data`, with no attempts.
    static ProgressData CopyOf(const ProgressData& data) {
        return {data.startValue, data.subValues, data.endValue, data.currentValue, 0};
    }
    bool operator==(const ProgressData&) const = default;
    CHROMA_RECORD(ProgressData, startValue, subValues, endValue, currentValue, attemptsCount)
};

class Progress : public engine::DataAsset {
public:
    int id = 0;
    ProgressData defaultData;
    // Optional channels (non-owning).
    IntGameEvent* onSubValueReached = nullptr;  // with the milestone
    GameEvent* onProgressComplete = nullptr;
    IntGameEvent* onProgressChanged = nullptr;  // with the new current value
};

class ProgressDB : public engine::DataAsset {
public:
    std::vector<Progress*> registeringProgresses;  // designer's list, emptied by RegisterProgresses
    SerializableDictionary<int, Progress*> progresses;

    // Adds each listed progress under its id unless present (the first wins), then empties the
    // list. A design-time step.
    void RegisterProgresses();
};

}  // namespace Norra::Toolbox
