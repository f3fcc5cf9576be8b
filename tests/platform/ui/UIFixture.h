#pragma once
// A headless world with one scene and helpers to build canvases and elements. The screen is
// the engine's default 1080 x 1920, so canvas units are screen pixels.

#include <gtest/gtest.h>

#include <string>

#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace uitest {

class UIWorld : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneManager::Register("Scenes/Test", [](engine::Scene&) {});
        engine::SceneManager::LoadScene("Scenes/Test");
    }

    ui::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0) {
        auto* object = engine::SceneObject::Create(name);
        ui::RectTransform::Of(object);
        auto* canvas = object->AddBehaviour<ui::Canvas>();
        object->AddBehaviour<ui::CanvasScaler>();
        canvas->sortingOrder = sortingOrder;
        return canvas;
    }

    // An element of `size` centred at `at` (from the parent's centre).
    ui::RectTransform* Element(const std::string& name, engine::SceneObject* parent, ui::Vector2 size,
                               ui::Vector2 at = {}) {
        auto* rect = ui::RectTransform::Of(ui::NewUIObject(name, parent));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(at);
        return rect;
    }

    template <class T>
    T* Add(ui::RectTransform* rect) {
        return rect->Owner()->AddBehaviour<T>();
    }

    engine::HeadlessRunner run;
};

}  // namespace uitest
