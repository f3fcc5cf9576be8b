/*
 * Animates a label's glyphs by rewriting their vertices from a full-size copy. Scale stops the
 * earlier tweens, copies the mesh into _meshData, shrinks the characters to 0 and starts tweens on
 * floats held by this object. Their update callbacks pass those floats to SetCharScale, which
 * rebuilds each quad from the copy. The callbacks capture this object, so its destruction kills
 * the tweens.
 */
#include "toolbox/ui/ScalableText.h"

#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/json/Utf8.h"
#include "platform/tween/Tween.h"

namespace Norra::Toolbox {

namespace {
const std::string kEmpty;

bool IsWhiteSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r' || c == U'\u00A0'; }

}  // namespace

void ScalableText::Awake() { _text = GetBehaviour<ui::TextLabel>(); }

void ScalableText::OnDestroy() { tween::Tweens::Kill(this); }

const std::string& ScalableText::Text() const { return _text ? _text->Text() : kEmpty; }

void ScalableText::SetText(std::string text) {
    if (_text) _text->SetText(std::move(text));
}

// Leaves the mesh alone for an index out of range, an invisible character or a quad beyond either
// vertex array. It expects _text to be set, which Scale checks before any call.
void ScalableText::SetCharScale(int index, float scale) {
    ui::TextInfo& info = _text->GetTextInfo();
    if (index < 0 || index >= static_cast<int>(info.characterInfo.size())) return;
    const ui::CharacterInfo& c = info.characterInfo[static_cast<size_t>(index)];
    engine::Log::Info("set char scale called for " + records::EncodeUtf8(c.character) + "with scale " + engine::Format("{0}", scale));
    if (!c.isVisible || c.vertexIndex < 0) return;
    const size_t first = static_cast<size_t>(c.vertexIndex);
    if (first + 4 > _meshData.size() || first + 4 > info.meshInfo.vertices.size()) return;
    const engine::Vector3* from = &_meshData[first];
    // The mean of two opposite corners is the centre. At scale 0.5, x values 10 and 30 become 15
    // and 25, while y shrinks toward 0 and not toward the glyph's centre.
    const float mx = (from[0].x + from[2].x) / 2, mz = (from[0].z + from[2].z) / 2;
    for (size_t k = 0; k < 4; ++k) {
        const engine::Vector3 v = from[k];
        info.meshInfo.vertices[first + k] = {mx + (v.x - mx) * scale, v.y * scale, mz + (v.z - mz) * scale};
    }
    _text->UpdateVertexData();
}

// Runs *value from its current number to 1. The tween keeps the raw pointer, so the float must
// stay in place until the tween ends or is killed.
void ScalableText::StartTween(float* value, float delay, std::function<void()> update, std::function<void()> step,
                              std::function<void()> done, int loops) {
    tween::Tween t = tween::Tween::To([value] { return *value; }, [value](float v) { *value = v; }, 1.f, duration);
    if (!easeCurve.Keys().empty()) t.SetEase(easeCurve);
    t.SetTarget(static_cast<const engine::Object*>(this)).SetDelay(delay).SetLoops(loops).OnUpdate(std::move(update));
    if (step) t.OnStepComplete(std::move(step));
    if (done) t.OnComplete(std::move(done));
    ++tweens_;
}

void ScalableText::Scale() {
    // Must precede the refill of _charScales below, since running tweens may still point into it.
    tween::Tweens::Kill(this);
    tweens_ = 0;
    if (!_text) return;
    ui::TextInfo& info = _text->GetTextInfo();
    // Taken before the characters are shrunk, so the quads must be at full size when Scale is
    // called.
    _meshData = info.meshInfo.vertices;
    const int count = static_cast<int>(info.characterInfo.size());
    _charScale = 0;
    for (int i = 0; i < count; ++i)
        if (!IsWhiteSpace(info.characterInfo[static_cast<size_t>(i)].character)) SetCharScale(i, 0);
    switch (scaleBehaviour) {
        case ScaleBehaviour::OneByOne:
            _currentCharIndex = 0;
            if (count == 0) break;
            // One tween loops once per character; each finished loop sets its character to full
            // size and moves the index on. White space uses up a loop too, so "a b" at 0.3 s each
            // takes 0.9 s.
            StartTween(&_charScale, 0, [this] { SetCharScale(_currentCharIndex, _charScale); },
                       [this] { SetCharScale(_currentCharIndex++, 1); }, [this] { onScaleComplete.Invoke(); }, count);
            return;
        case ScaleBehaviour::All:
            StartTween(&_charScale, 0,
                       [this, count] {
                           for (int i = 0; i < count; ++i) SetCharScale(i, _charScale);
                       },
                       nullptr, [this] { onScaleComplete.Invoke(); });
            return;
        case ScaleBehaviour::Delayed: {
            _charScales.assign(static_cast<size_t>(count), 0.f);
            float delay = 0;
            for (int i = 0; i < count; ++i) {
                // White space gets no tween and adds no delay: with delayAmount 0.05, the letters
                // of "a b" start at 0 and 0.05 s.
                if (IsWhiteSpace(info.characterInfo[static_cast<size_t>(i)].character)) continue;
                float* value = &_charScales[static_cast<size_t>(i)];
                std::function<void()> done;
                if (i == count - 1) done = [this] { onScaleComplete.Invoke(); };
                StartTween(value, delay, [this, i, value] { SetCharScale(i, *value); }, nullptr, std::move(done));
                delay += delayAmount;
            }
            return;
        }
    }
    onScaleComplete.Invoke();  // nothing to scale
}

}  // namespace Norra::Toolbox
