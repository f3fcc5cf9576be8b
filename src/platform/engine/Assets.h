#pragma once
// Data assets: shared project objects (channels, saved objects, records) owned by the world's
// registry for the whole run; plain pointers to them stay valid. OnEnable runs when an asset is
// created or loaded, after its data is set.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace engine {

class DataAsset : public Object {
public:
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Reads the asset's data from a resource file's text; false when the text does not fit.
    virtual bool ReadResource(const std::string& text) { return false; }
};

// A text file of the resources folder.
class TextAsset : public DataAsset {
public:
    const std::string& Text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }
    bool ReadResource(const std::string& text) override { text_ = text; return true; }

private:
    std::string text_;
};

class Assets {
public:
    // Creates, configures, registers and enables an asset. Names are unique.
    template <class T>
    static T* Create(std::string name, const std::function<void(T&)>& configure = {}) {
        auto asset = std::make_unique<T>();
        asset->SetName(std::move(name));
        if (configure) configure(*asset);
        return static_cast<T*>(Add(std::move(asset)));
    }
    // The asset of that name, made (and configured) on first use.
    template <class T>
    static T* GetOrCreate(const std::string& name, const std::function<void(T&)>& configure = {}) {
        if (T* found = Get<T>(name)) return found;
        return Create<T>(name, configure);
    }
    static DataAsset* Add(std::unique_ptr<DataAsset> asset);
    static DataAsset* Find(std::string_view name);
    template <class T>
    static T* Get(std::string_view name) {
        return dynamic_cast<T*>(Find(name));
    }
    template <class T>
    static std::vector<T*> All() {
        std::vector<T*> out;
        for (DataAsset* a : AllAssets())
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    static std::vector<DataAsset*> AllAssets();
};

}  // namespace engine
