/*
 * Keeps the saved progress records in step with the progress types and announces their changes.
 * UserProgress::Init fills in missing records from the database; after that ProgressService looks
 * up a type and its record by id, edits the record in place, saves, and only then invokes the
 * type's channels. Listeners therefore run when the new value is already stored. The attempts
 * methods touch just the record and raise no channel.
 */
#include "toolbox/progress/ProgressService.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

#include "platform/engine/Log.h"

namespace Norra::Toolbox {

void ProgressDB::RegisterProgresses() {
    for (Progress* progress : registeringProgresses)
        if (progress && !progresses.ContainsKey(progress->id)) progresses[progress->id] = progress;
    registeringProgresses.clear();
}

void UserProgress::Init() {
    SavedRecordSO::Init();
    if (progressDB) {
        // The ids are sorted first, so new records are added in ascending order whatever order the
        // dictionary iterates in.
        std::vector<int> ids;
        for (const auto& [id, progress] : progressDB->progresses) ids.push_back(id);
        std::sort(ids.begin(), ids.end());
        auto& stored = Progresses();
        for (int id : ids) {
            Progress* progress = progressDB->progresses.At(id);
            // A null database entry gets no record, so GetProgress throws for its id unless the
            // save already holds one.
            if (!stored.ContainsKey(id) && progress) stored[id] = ProgressData::CopyOf(progress->defaultData);
        }
    }
    SaveManual();
}

Progress* ProgressService::GetProgressType(int id) const {
    Progress* found = nullptr;
    // A null entry counts as missing, so callers can use the returned pointer unchecked.
    if (!progressDB || !progressDB->progresses.TryGetValue(id, found) || !found)
        throw std::out_of_range("[ProgressService] No progress type with id " + std::to_string(id));
    return found;
}

ProgressData& ProgressService::GetProgress(int id) {
    auto& stored = userProgress->Progresses();
    // The check has to come before the index operator, which adds a missing key, as
    // UserProgress::Init relies on.
    if (!stored.ContainsKey(id)) throw std::out_of_range("[ProgressService] No progress with id " + std::to_string(id));
    return stored[id];
}

void ProgressService::SetProgress(int id, const ProgressData& data) {
    // Both lookups may throw, so they come before the first write.
    Progress* type = GetProgressType(id);
    ProgressData& stored = GetProgress(id);
    stored.startValue = data.startValue;
    stored.subValues = data.subValues;
    stored.endValue = data.endValue;
    stored.currentValue = data.currentValue;
    // The attempts count of `data` is not copied; the stored one stays.
    userProgress->SaveManual();
    if (type->onProgressChanged) type->onProgressChanged->Invoke(data.currentValue);
}

int ProgressService::IncreaseProgress(int id, int amount) {
    Progress* type = GetProgressType(id);
    ProgressData& data = GetProgress(id);
    if (data.endValue == data.currentValue) {
        engine::Log::Info(type->Name() + " is reached to end. Cannot increase further.");
        return data.currentValue;
    }
    const int before = data.currentValue;
    // Clamped as the engine clamps: below `before` gives `before`, else above the end gives the end.
    const long long wanted = static_cast<long long>(before) + amount;
    // With before 4 and end 10, an amount of 3 gives 7, 9 gives 10 and -2 gives 4. The sum is
    // 64-bit so that a large amount cannot overflow before the clamp.
    int now = wanted < before ? before : (wanted > data.endValue ? data.endValue : static_cast<int>(wanted));
    data.currentValue = now;
    userProgress->SaveManual();
    if (type->onProgressChanged) type->onProgressChanged->Invoke(now);
    const std::vector<int> milestones = data.subValues;  // listeners may change the record
    // Going from 2 to 6 with milestones 3, 5 and 8 announces 3 and 5. The strict lower bound keeps
    // a milestone from being announced again when the next increase starts on it.
    for (int milestone : milestones)
        if (before < milestone && milestone <= now && type->onSubValueReached) type->onSubValueReached->Invoke(milestone);
    if (now == data.endValue && type->onProgressComplete) type->onProgressComplete->Invoke();
    return now;
}

void ProgressService::ResetProgress(int id) {
    Progress* type = GetProgressType(id);
    GetProgress(id) = ProgressData::CopyOf(type->defaultData);
    userProgress->SaveManual();
    if (type->onProgressChanged) type->onProgressChanged->Invoke(type->defaultData.currentValue);
}

void ProgressService::IncreaseAttemptsCount(int id) {
    ProgressData& data = GetProgress(id);
    // Stops at the largest int, because signed overflow is undefined behaviour.
    if (data.attemptsCount < std::numeric_limits<int>::max()) ++data.attemptsCount;
    engine::Log::Info(engine::Format("Progress attempts count: {0}", data.attemptsCount));
    userProgress->SaveManual();
}

void ProgressService::ResetAttemptsCount(int id) {
    GetProgress(id).attemptsCount = 0;
    engine::Log::Info("Reset Progress attempts count");
    userProgress->SaveManual();
}

}  // namespace Norra::Toolbox
