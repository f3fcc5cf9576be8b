#pragma once
// Shared values that raise a channel on every set, also when the value does not change.

#include "platform/engine/Assets.h"
#include "platform/engine/NonOwning.h"
#include "toolbox/events/GameEvent.h"

namespace Norra::Toolbox {

class BooleanVariable : public engine::DataAsset {
public:
    bool boolValue = false;
    NonOwning<GameEvent*> onValueChanged = nullptr;

    bool Value() const { return boolValue; }
    void SetValue(bool value);
    void Toggle() { SetValue(!boolValue); }
};

class IntVariable : public engine::DataAsset {
public:
    int intValue = 0;
    NonOwning<GameEvent*> onValueChanged = nullptr;

    int Value() const { return intValue; }
    void SetValue(int value);
    // Every load starts the value at -1.
    void OnEnable() override { intValue = -1; }
};

// A data asset that reports a level; 1 unless a derived asset says otherwise.
class ZubGameAttr : public engine::DataAsset {
public:
    virtual int GetLevel() { return 1; }
};

}  // namespace Norra::Toolbox
