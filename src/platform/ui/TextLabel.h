#pragma once
// A text label with rich text (see RichText.h), laid out in its rectangle with a font size in
// canvas units, an alignment and word wrapping. Its layout is readable and writable per
// character: every visible character has a quad of four vertices (bottom-left, top-left,
// top-right, bottom-right) in the label's space that effects may move; the label draws the
// quads as they are until its text or layout changes (or ForceMeshUpdate is called).

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace ui {

enum class TextAlignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

struct CharacterInfo {
    char32_t character = 0;
    int index = 0;             // byte offset in the marked-up text
    bool isVisible = false;    // has a quad
    int vertexIndex = -1;      // first of its four vertices in the mesh
    int lineNumber = 0;
    Vector3 bottomLeft, topLeft, topRight, bottomRight;
    float origin = 0;          // pen position before the character
    float xAdvance = 0;        // pen position after it
    float baseLine = 0, ascender = 0, descender = 0;
    float pointSize = 0;
    bool bold = false;
    bool underline = false;
    bool hasColor = false;
    engine::Color color;
    int linkIndex = -1;
    int spriteIndex = -1;
};

struct LinkInfo {
    std::string id;
    int firstCharacterIndex = 0;
    int characterCount = 0;
    const std::string& GetLinkID() const { return id; }
};

struct LineInfo {
    int firstCharacterIndex = 0;
    int lastCharacterIndex = -1;
    float baseline = 0, ascender = 0, descender = 0, width = 0;
};

struct MeshInfo {
    std::vector<Vector3> vertices;  // four per visible character
};

struct TextInfo {
    int characterCount = 0;
    int lineCount = 0;
    std::vector<CharacterInfo> characterInfo;
    std::vector<LinkInfo> linkInfo;
    std::vector<LineInfo> lineInfo;
    MeshInfo meshInfo;
};

class TextLabel : public Graphic {
public:
    // Icons of <sprite=N>; without an entry, icon 0 is the star.
    std::vector<render::SpritePtr> sprites;

    const std::string& Text() const { return text_; }
    void SetText(std::string text);
    float FontSize() const { return fontSize_; }
    void SetFontSize(float size);
    TextAlignment Alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    bool WordWrapping() const { return wrapping_; }
    void SetWordWrapping(bool wrap);
    bool RichText() const { return richText_; }
    void SetRichText(bool rich);
    float LineSpacing() const { return lineSpacing_; }
    void SetLineSpacing(float extra);
    void SetBold(bool bold);
    void SetFont(std::shared_ptr<render::Font> font);

    // The current layout, generated first when anything changed.
    TextInfo& GetTextInfo();
    void ForceMeshUpdate();
    // Counts the layouts made so far: effects that moved the quads see when they were replaced.
    long long Generation() const { return generation_; }
    // Marks the mesh's vertices as edited; they are drawn as they are.
    void UpdateVertexData() {}
    // The box of the visible quads, in the label's space.
    Rect TextBounds();
    float PreferredWidth();
    float PreferredHeight();

    // The link whose characters lie under a world point (a screen point on an overlay canvas),
    // or -1. `camera` is the press event's camera (null for overlay canvases).
    int FindIntersectingLink(Vector2 worldPoint, const void* camera = nullptr);

    void DrawGraphic(render::DrawList& list, const engine::Affine2D& toTarget, float alpha) override;

private:
    void Dirty() { dirty_ = true; }
    void Generate();
    render::Font& FontFor(bool bold) const;
    render::SpritePtr SpriteFor(int index) const;
    engine::Color ColorOf(const CharacterInfo& c, float alpha) const;
    void DrawUnderlines(render::DrawList& list, const engine::Affine2D& toTarget, float alpha);

    std::string text_;
    float fontSize_ = 36;
    TextAlignment alignment_ = TextAlignment::TopLeft;
    bool wrapping_ = true;
    bool richText_ = true;
    bool bold_ = false;
    float lineSpacing_ = 0;
    std::shared_ptr<render::Font> font_;
    TextInfo info_;
    bool dirty_ = true;
    long long generation_ = 0;
    Vector2 laidOutSize_{-1, -1};
    float preferredWidth_ = 0;
};

}  // namespace ui
