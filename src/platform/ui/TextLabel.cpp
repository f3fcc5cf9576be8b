/*
 * Lays out rich text as one box per character and draws the visible ones from glyph or sprite
 * pictures. Setters only mark the layout dirty; GetTextInfo rebuilds it through Generate when it
 * is dirty or the rectangle's size has changed. Drawing, measuring and link lookup start with that
 * call, so they share one current layout. Callers get info_ by mutable reference, and what they
 * edit there lasts until the next Generate.
 */
#include "platform/ui/TextLabel.h"

#include <algorithm>
#include <cmath>

#include "platform/render/Art.h"
#include "platform/render/Draw.h"
#include "platform/ui/RichText.h"

namespace ui {

using render::Color32;
using render::Vertex;

namespace {

constexpr float kIconSize = 1.0f;     // icon height and width per unit of font size
// Wider than the icon, which leaves 0.04 of the font size free on each side.
constexpr float kIconAdvance = 1.08f;
constexpr float kIconDrop = 0.14f;    // below the baseline
constexpr float kUnderlineDrop = 0.13f;
constexpr float kUnderlineThickness = 0.06f;

// These characters mark where a line may wrap, do not count in a line's width when they trail, and
// get no quad.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\n' || c == U'\u00A0'; }

// Column and row of an alignment: 0, 0.5 or 1 from the left and from the top.
float Column(TextAlignment a) { return static_cast<float>(static_cast<int>(a) % 3) / 2.f; }
// Relies on the order of TextAlignment, three columns per row: Right is 5, so its column is 5 % 3
// / 2 = 1 and its row is 5 / 3 / 2 = 0.5, the inner division being whole.
float Row(TextAlignment a) { return static_cast<float>(static_cast<int>(a) / 3) / 2.f; }

}  // namespace

void TextLabel::SetText(std::string text) {
    // Setting the same text again keeps the layout, along with any quads that effects have moved.
    if (text == text_) return;
    text_ = std::move(text);
    Dirty();
}
void TextLabel::SetFontSize(float size) { fontSize_ = std::max(0.f, size); Dirty(); }
void TextLabel::SetAlignment(TextAlignment alignment) { alignment_ = alignment; Dirty(); }
void TextLabel::SetWordWrapping(bool wrap) { wrapping_ = wrap; Dirty(); }
void TextLabel::SetRichText(bool rich) { richText_ = rich; Dirty(); }
void TextLabel::SetLineSpacing(float extra) { lineSpacing_ = extra; Dirty(); }
void TextLabel::SetBold(bool bold) { bold_ = bold; Dirty(); }
void TextLabel::SetFont(std::shared_ptr<render::Font> font) { font_ = std::move(font); Dirty(); }

render::Font& TextLabel::FontFor(bool bold) const {
    // A font set on the label serves regular text only; bold characters come from the default bold
    // font.
    if (font_ && !bold) return *font_;
    return *render::Font::Default(bold);
}

render::SpritePtr TextLabel::SpriteFor(int index) const {
    // An entry in the list wins even if it is null; the star stands in only when the list has no
    // entry 0.
    if (index >= 0 && index < static_cast<int>(sprites.size())) return sprites[static_cast<size_t>(index)];
    return index == 0 ? render::Art::Star() : nullptr;
}

TextInfo& TextLabel::GetTextInfo() {
    // The size is compared because resizing the rectangle does not go through Dirty.
    if (dirty_ || GetRectTransform()->Size() != laidOutSize_) Generate();
    return info_;
}

void TextLabel::ForceMeshUpdate() { Generate(); }

void TextLabel::Generate() {
    dirty_ = false;
    ++generation_;
    Rect rect = GetRectTransform()->GetRect();
    laidOutSize_ = rect.Size();
    ParsedText parsed = ParseRichText(text_, richText_);
    info_ = {};
    const float size = fontSize_;
    // Line metrics come from the regular font alone, so bold characters do not change the line
    // spacing or the baseline.
    render::Font& base = FontFor(false);
    const float asc = base.Ascender() * size, desc = base.Descender() * size;
    const float lineAdvance = base.LineHeight() * size + lineSpacing_;

    // Advances, then lines broken at line breaks and, when wrapping, at the last space that fits.
    const size_t n = parsed.chars.size();
    std::vector<float> advance(n);
    for (size_t i = 0; i < n; ++i) {
        const StyledChar& c = parsed.chars[i];
        bool bold = c.bold || bold_;
        // A line break takes no room, and an icon has a fixed advance instead of a glyph's.
        advance[i] = c.character == U'\n' ? 0 : c.sprite >= 0 ? kIconAdvance * size : FontFor(bold).Metrics(c.character).advance * size;
    }
    std::vector<std::pair<size_t, size_t>> lines;  // [first, end)
    size_t first = 0;
    float x = 0;
    // Signed, so that -1 can mean no space on this line yet.
    long lastSpace = -1;
    preferredWidth_ = 0;
    // Runs on across wrapped lines and restarts only at line breaks, so preferredWidth_ is the
    // width the text would need without wrapping.
    float unwrapped = 0;
    for (size_t i = 0; i < n; ++i) {
        char32_t ch = parsed.chars[i].character;
        unwrapped += advance[i];
        if (ch == U'\n') {
            preferredWidth_ = std::max(preferredWidth_, unwrapped);
            unwrapped = 0;
            // The line break belongs to the line it ends, so every character falls in exactly one
            // line.
            lines.emplace_back(first, i + 1);
            first = i + 1;
            x = 0;
            lastSpace = -1;
            continue;
        }
        // Spaces may overhang the edge and never cause a wrap. Requiring i > first leaves at least
        // one character on each wrapped line, so one wider than the rectangle does not produce an
        // empty line.
        if (wrapping_ && !IsSpace(ch) && i > first && x + advance[i] > rect.width + 1e-3f) {
            // In "aaa bbb" with advances of 10 and a width of 50, the second b would reach 60, so
            // the line breaks after the space, at index 4. A word with no space before it on the
            // line is split at i.
            size_t breakAt = lastSpace >= static_cast<long>(first) ? static_cast<size_t>(lastSpace) + 1 : i;
            lines.emplace_back(first, breakAt);
            first = breakAt;
            x = 0;
            // Characters after the break have already been passed, so their widths are added up
            // again for the new line; in that example x restarts at 10.
            for (size_t k = first; k < i; ++k) x += advance[k];
            lastSpace = -1;
        }
        if (IsSpace(ch)) lastSpace = static_cast<long>(i);
        x += advance[i];
    }
    preferredWidth_ = std::max(preferredWidth_, unwrapped);
    // Added even for empty text, so there is at least one line and lines.size() - 1 below cannot
    // wrap around.
    lines.emplace_back(first, n);

    const float height = static_cast<float>(lines.size() - 1) * lineAdvance + (asc - desc);
    // The y axis points up. In a rectangle 100 high, text 40 high and centred vertically starts 30
    // below the top; text taller than the rectangle overflows it equally above and below.
    const float top = rect.yMax() - (rect.height - height) * Row(alignment_);
    info_.characterInfo.resize(n);
    for (size_t l = 0; l < lines.size(); ++l) {
        auto [from, to] = lines[l];
        float width = 0;
        for (size_t i = from; i < to; ++i) width += advance[i];
        // Trailing spaces are taken off so that centred and right-aligned lines are placed by
        // their visible text.
        for (size_t i = to; i > from && IsSpace(parsed.chars[i - 1].character); --i) width -= advance[i - 1];
        float baseline = top - asc - static_cast<float>(l) * lineAdvance;
        float pen = rect.xMin() + (rect.width - width) * Column(alignment_);
        // The last index is inclusive, so an empty line ends one before it starts. Ascender and
        // descender are stored here relative to the baseline, whereas CharacterInfo holds them as
        // positions.
        info_.lineInfo.push_back({static_cast<int>(from), static_cast<int>(to) - 1, baseline, asc, desc, width});
        for (size_t i = from; i < to; ++i) {
            const StyledChar& s = parsed.chars[i];
            CharacterInfo& c = info_.characterInfo[i];
            c.character = s.character;
            c.index = s.sourceIndex;
            c.lineNumber = static_cast<int>(l);
            c.origin = pen;
            c.xAdvance = pen + advance[i];
            c.baseLine = baseline;
            c.ascender = baseline + asc;
            c.descender = baseline + desc;
            c.pointSize = size;
            c.bold = s.bold || bold_;
            c.underline = s.underline;
            c.hasColor = s.color.has_value();
            c.color = s.color.value_or(engine::Color::White());
            c.linkIndex = s.link;
            c.spriteIndex = s.sprite;
            float x0, x1, y0, y1;
            if (s.sprite >= 0) {
                x0 = pen + (kIconAdvance - kIconSize) / 2 * size;
                x1 = x0 + kIconSize * size;
                y0 = baseline - kIconDrop * size;
                y1 = y0 + kIconSize * size;
            } else {
                const render::GlyphMetrics& m = FontFor(c.bold).Metrics(s.character);
                x0 = pen + m.minX * size;
                x1 = pen + m.maxX * size;
                y0 = baseline + m.minY * size;
                y1 = baseline + m.maxY * size;
            }
            // Spaces and glyphs without area get no quad and keep vertexIndex at -1, though they
            // still advance the pen.
            c.isVisible = !IsSpace(s.character) && x1 > x0 && y1 > y0;
            c.bottomLeft = {x0, y0};
            c.topLeft = {x0, y1};
            c.topRight = {x1, y1};
            c.bottomRight = {x1, y0};
            if (c.isVisible) {
                // Taken before the insert, so it points at the first of the four new vertices.
                // DrawGraphic relies on their order: bottom-left, top-left, top-right,
                // bottom-right.
                c.vertexIndex = static_cast<int>(info_.meshInfo.vertices.size());
                info_.meshInfo.vertices.insert(info_.meshInfo.vertices.end(), {c.bottomLeft, c.topLeft, c.topRight, c.bottomRight});
            }
            pen += advance[i];
        }
    }
    info_.characterCount = static_cast<int>(n);
    info_.lineCount = static_cast<int>(lines.size());
    for (size_t k = 0; k < parsed.linkIds.size(); ++k) {
        LinkInfo link{parsed.linkIds[k], -1, 0};
        for (size_t i = 0; i < n; ++i) {
            if (parsed.chars[i].link != static_cast<int>(k)) continue;
            if (link.firstCharacterIndex < 0) link.firstCharacterIndex = static_cast<int>(i);
            ++link.characterCount;
        }
        // A link without characters gets first index 0 and count 0, so that loops over its range
        // do nothing.
        if (link.firstCharacterIndex < 0) link.firstCharacterIndex = 0;
        info_.linkInfo.push_back(link);
    }
}

Rect TextLabel::TextBounds() {
    const TextInfo& info = GetTextInfo();
    const auto& v = info.meshInfo.vertices;
    // Text with no visible characters has no box to start from and yields an empty rectangle.
    if (v.empty()) return {};
    float x0 = v[0].x, x1 = v[0].x, y0 = v[0].y, y1 = v[0].y;
    for (const Vector3& p : v) {
        x0 = std::min(x0, p.x); x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y); y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

float TextLabel::PreferredWidth() {
    GetTextInfo();
    return preferredWidth_;
}

float TextLabel::PreferredHeight() {
    const TextInfo& info = GetTextInfo();
    if (info.lineInfo.empty()) return 0;
    const LineInfo& firstLine = info.lineInfo.front();
    // The distance from first to last baseline plus the height of one line: baselines -30 and -70
    // with ascender 30 and descender -10 give 40 + 40 = 80. The result follows the wrapping at the
    // current width.
    return firstLine.baseline - info.lineInfo.back().baseline + firstLine.ascender - firstLine.descender;
}

int TextLabel::FindIntersectingLink(Vector2 worldPoint, const void*) {
    const TextInfo& info = GetTextInfo();
    Vector2 p = transform().WorldMatrix().Inverse().Apply(worldPoint);
    for (size_t k = 0; k < info.linkInfo.size(); ++k) {
        const LinkInfo& link = info.linkInfo[k];
        for (int i = link.firstCharacterIndex; i < link.firstCharacterIndex + link.characterCount; ++i) {
            const CharacterInfo& c = info.characterInfo[static_cast<size_t>(i)];
            if (c.linkIndex != static_cast<int>(k)) continue;
            // Tests the advance box at full line height, not the quad, so gaps between letters and
            // spaces inside a link respond too, and moved quads do not shift the target.
            if (p.x >= c.origin && p.x <= c.xAdvance && p.y >= c.descender && p.y <= c.ascender) return static_cast<int>(k);
        }
    }
    return -1;
}

engine::Color TextLabel::ColorOf(const CharacterInfo& c, float alpha) const {
    engine::Color base = c.hasColor ? c.color : color;
    engine::Color t = Tint();
    // A markup colour replaces the label's colour, but the alphas multiply, so fading the label
    // fades coloured text as well: 0.5 in the markup and 0.5 on the label give 0.25.
    float a = (c.hasColor ? c.color.a * color.a : color.a) * t.a * alpha;
    return {base.r * t.r, base.g * t.g, base.b * t.b, a};
}

namespace {

// The quad of a glyph drawn unturned at (within 1/30) the size it was rasterised at: its
// picture at its own size with the top-left on a whole pixel, so that every pixel takes exactly
// one texel. False for turned, mirrored or stretched text.
bool OnWholePixels(const render::GlyphImage& glyph, const CharacterInfo& c, const engine::Affine2D& toTarget, Color32 col,
                   render::Vertex (&corners)[4]) {
    // Off-diagonal terms mean turning or shearing. The target's y axis points down, so an upright
    // label has a negative d.
    if (toTarget.b != 0 || toTarget.c != 0 || toTarget.a <= 0 || toTarget.d >= 0) return false;
    const float pixels = static_cast<float>(render::Font::RasterSize(
        std::max(1, static_cast<int>(std::lround(c.pointSize * render::PixelScale(toTarget))))));
    // The ratio of wanted to rasterised size: 30 pixels wanted over a raster of 29 gives 1.034 and
    // is refused, over 31 it gives 0.968 and passes.
    const float kx = c.pointSize * toTarget.a / pixels, ky = -c.pointSize * toTarget.d / pixels;
    if (std::fabs(kx - 1) > 1.f / 30 || std::fabs(ky - 1) > 1.f / 30) return false;
    const Vector2 pen = toTarget.Apply({c.origin, c.baseLine});
    const float x0 = std::round(pen.x + glyph.left * kx), y0 = std::round(pen.y - glyph.top * ky);
    const float x1 = x0 + glyph.rect.width, y1 = y0 + glyph.rect.height;
    const float tw = static_cast<float>(glyph.texture->Width()), th = static_cast<float>(glyph.texture->Height());
    const float u0 = glyph.rect.x / tw, u1 = (glyph.rect.x + glyph.rect.width) / tw;
    const float vTop = glyph.rect.y / th, vBottom = (glyph.rect.y + glyph.rect.height) / th;
    corners[0] = {x0, y1, col, u0, vBottom};
    corners[1] = {x0, y0, col, u0, vTop};
    corners[2] = {x1, y0, col, u1, vTop};
    corners[3] = {x1, y1, col, u1, vBottom};
    return true;
}

}  // namespace

void TextLabel::DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) {
    const TextInfo& info = GetTextInfo();
    const float pixelScale = render::PixelScale(toTarget);
    for (const CharacterInfo& c : info.characterInfo) {
        if (!c.isVisible || c.vertexIndex < 0) continue;
        Color32 col = Color32::From(ColorOf(c, alpha));
        // Leaving here spares fully transparent characters the glyph lookup.
        if (col.a == 0) continue;
        const Vector3* q = &info.meshInfo.vertices[static_cast<size_t>(c.vertexIndex)];
        const render::Texture* texture = nullptr;
        const render::GlyphImage* glyph = nullptr;
        Rect uv;
        if (c.spriteIndex >= 0) {
            render::SpritePtr sprite = SpriteFor(c.spriteIndex);
            if (!sprite || !sprite->texture) continue;
            if (!c.hasColor) col = Color32::From({1, 1, 1, ColorOf(c, alpha).a});  // icons keep their own colours
            texture = sprite->texture.get();
            uv = sprite->rect;
        } else {
            // Rasterises at the size seen on the target, not the font size: 20 units at a scale of
            // 1.5 ask for 30 pixels. The minimum of 1 covers tiny or zero sizes.
            int pixels = std::max(1, static_cast<int>(std::lround(c.pointSize * pixelScale)));
            glyph = &FontFor(c.bold).Raster(c.character, pixels);
            if (!glyph->texture) continue;
            texture = glyph->texture;
            uv = glyph->rect;
        }
        float tw = static_cast<float>(texture->Width()), th = static_cast<float>(texture->Height());
        float u0 = uv.x / tw, u1 = (uv.x + uv.width) / tw, vTop = uv.y / th, vBottom = (uv.y + uv.height) / th;
        if (glyph) {
            render::Vertex corners[4];
            if (OnWholePixels(*glyph, c, toTarget, col, corners)) {
                list.AddQuad(texture, corners[0], corners[1], corners[2], corners[3]);
                continue;
            }
        }
        // The general path, for icons and for glyphs that OnWholePixels refused: each corner goes
        // through the full matrix, so turned and stretched text works.
        auto at = [&](const Vector3& p, float u, float v) {
            Vector2 t = toTarget.Apply(Vector2(p));
            return Vertex{t.x, t.y, col, u, v};
        };
        list.AddQuad(texture, at(q[0], u0, vBottom), at(q[1], u0, vTop), at(q[2], u1, vTop), at(q[3], u1, vBottom));
    }
    // Comes last so that the bars lie over the glyphs. It reads info_ directly and depends on the
    // GetTextInfo call above.
    DrawUnderlines(list, toTarget, alpha);
}

void TextLabel::DrawUnderlines(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) {
    const auto& chars = info_.characterInfo;
    for (size_t i = 0; i < chars.size();) {
        if (!chars[i].underline || chars[i].character == U'\n') {
            ++i;
            continue;
        }
        size_t j = i;
        float end = chars[i].xAdvance;
        // A run also ends where the line number changes, so underlined text that wraps gets a
        // separate bar on each line.
        while (j < chars.size() && chars[j].underline && chars[j].lineNumber == chars[i].lineNumber &&
               chars[j].character != U'\n') {
            // Only visible characters extend the bar: spaces between words are covered once the
            // next word is reached, while trailing ones stay bare.
            if (!IsSpace(chars[j].character)) end = chars[j].xAdvance;
            ++j;
        }
        const CharacterInfo& c = chars[i];
        float y = c.baseLine - kUnderlineDrop * c.pointSize, h = kUnderlineThickness * c.pointSize;
        render::Mesh bar;
        // One bar has one colour, that of the first character in its run.
        render::AddConvexPolygon(bar, {{c.origin, y - h}, {end, y - h}, {end, y}, {c.origin, y}},
                                 Color32::From(ColorOf(c, alpha)), 0);
        render::DrawMesh(list, bar, toTarget, engine::Color::White());
        // The character at i passed the same tests, so j is at least i + 1 and the loop moves on.
        i = j;
    }
}

}  // namespace ui
