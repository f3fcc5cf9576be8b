#pragma once
// Parameter assets: a key and a value that other code sets (or a derived class computes) and
// that analytics objects read when they build an event.

#include <cstdint>
#include <string>

#include "platform/engine/Assets.h"
#include "platform/engine/NonOwning.h"

namespace analytics {

template <class T>
class BaseEventParameter : public engine::DataAsset {
public:
    using ValueType = T;
    std::string key;
    T value{};

    const std::string& GetParameterKey() const { return key; }
    virtual T GetParameterValue() { return value; }
    void SetParameterValue(T val) { value = std::move(val); }
};

class DoubleEventParameter : public BaseEventParameter<double> {};
class FloatEventParameter : public BaseEventParameter<float> {};
class IntEventParameter : public BaseEventParameter<std::int32_t> {};
class LongEventParameter : public BaseEventParameter<std::int64_t> {};
// A text parameter: `hasValue` false is the absent value (the parameter is left out of events).
class StringEventParameter : public BaseEventParameter<std::string> {
public:
    bool hasValue = false;
    void SetParameterValue(std::string val) {
        value = std::move(val);
        hasValue = true;
    }
    void ClearParameterValue() {
        value.clear();
        hasValue = false;
    }
    // False when GetParameterValue has no value to give.
    virtual bool HasParameterValue() { return hasValue; }
};

template <class T>
struct ZubEventParameter {
    NonOwning<BaseEventParameter<T>*> parameter = nullptr;
};

}  // namespace analytics
