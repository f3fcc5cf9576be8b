/*
 * Re-poses the glyph quads of the label on the same object so that its line follows a curve.
 * SetTextCurve does the work: the setters call it at once, and LateUpdate calls it when the
 * label's generation differs from the one stored at the last bend. Writing curve or curveRadius
 * directly does not trigger it.
 */
#include "toolbox/ui/CurvedText.h"

#include <cmath>
#include <string>

namespace Norra::Toolbox {

namespace {
const std::string kEmpty;
constexpr float kStep = 0.0001f;
}  // namespace

void CurvedText::Awake() { _text = GetBehaviour<ui::TextLabel>(); }

const std::string& CurvedText::Text() const { return _text ? _text->Text() : kEmpty; }

void CurvedText::SetText(std::string text) {
    if (!_text) return;
    _text->SetText(std::move(text));
    SetTextCurve();
}

void CurvedText::SetCurveRadius(float radius) {
    curveRadius = radius;
    SetTextCurve();
}

void CurvedText::LateUpdate() {
    if (!_text) return;
    _text->GetTextInfo();
    if (_text->Generation() != generation_) SetTextCurve();
}

void CurvedText::SetTextCurve() {
    bent_ = 0;
    if (!_text) return;
    // The quads are laid out afresh first, since bending edits vertices in place and would
    // otherwise add to the previous bend.
    _text->ForceMeshUpdate();
    ui::TextInfo& info = _text->GetTextInfo();
    // Read after the forced update, so that LateUpdate does not take this rebuild for a new
    // layout.
    generation_ = _text->Generation();
    const engine::Rect bounds = _text->TextBounds();
    const float minX = bounds.xMin(), w = bounds.width;
    auto& vertices = info.meshInfo.vertices;
    for (const ui::CharacterInfo& c : info.characterInfo) {
        if (!c.isVisible || c.vertexIndex < 0) continue;
        engine::Vector3* q = &vertices[static_cast<size_t>(c.vertexIndex)];
        const float mx = (q[0].x + q[2].x) / 2, yb = c.baseLine;  // the turn about z keeps z
        // With minX -50 and w 200, a glyph centred at x 50 gets t 0.5; a text without width uses
        // 0.
        const float t = w > 0 ? (mx - minX) / w : 0;
        const float y0 = curve.Evaluate(t) * curveRadius;
        const float y1 = curve.Evaluate(t + kStep) * curveRadius;
        float tx = kStep * w, ty = y1 - y0;
        const float length = std::sqrt(tx * tx + ty * ty);
        if (length > 0.00001f) {
            tx /= length;
            ty /= length;
        } else {
            tx = ty = 0;
        }
        const float alpha = std::acos(engine::Mathf::Clamp(tx, -1.f, 1.f)) * 60.f;
        const float turn = (y1 > y0 ? alpha : 360.f - alpha) * engine::Mathf::Deg2Rad;
        const float cs = std::cos(turn), sn = std::sin(turn);
        for (int k = 0; k < 4; ++k) {
            const float dx = q[k].x - mx, dy = q[k].y - yb;
            q[k].x = mx + dx * cs - dy * sn;
            q[k].y = yb + y0 + dx * sn + dy * cs;
        }
        ++bent_;
    }
    _text->UpdateVertexData();
}

}  // namespace Norra::Toolbox
