/*
 * Checks rich text from markup to pixels: parsing tags into styled characters, laying those out in
 * a label, and finding the link under a point. The parser tests need no scene and compare the
 * visible text and the style of single characters by index. The label tests build a canvas, set
 * the text and read the layout through GetTextInfo, without stepping the runner. Character indices
 * tie the parts together, since links, lines and quads all refer back to the list of characters.
 */
#include "UIFixture.h"
#include "platform/json/Utf8.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLabel.h"

using namespace ui;
using engine::Color;

namespace {

// Icons become "*", one output character each, so for ASCII text a position in the result is also
// an index into chars.
std::string Plain(const ParsedText& p) {
    std::string out;
    for (const StyledChar& c : p.chars) out += c.sprite >= 0 ? std::string("*") : records::EncodeUtf8(c.character);
    return out;
}

// The link markup the policy popup writes.
std::string FullLink(const std::string& link, const std::string& title) {
    return "<#0076B6><link=\"" + link + "\">" + title + "</link></color>";
}

using Labels = uitest::UIWorld;

}  // namespace

// Colours nest and the named and the hash form share one closing tag: "c" takes the inner blue,
// "d" falls back to red and "e" has no colour again. The space counts as a character, which puts
// "f" at index 6.
TEST(RichText, TagsStyleTheCharactersAndVanishFromTheText) {
    ParsedText p = ParseRichText("a<color=red>b<#0076B6>c</color>d</color>e <u>f</u><b>g</b>");
    EXPECT_EQ(Plain(p), "abcde fg");
    ASSERT_EQ(p.chars.size(), 8u);
    EXPECT_FALSE(p.chars[0].color);
    EXPECT_EQ(*p.chars[1].color, Color::FromHex(0xFF0000));
    EXPECT_EQ(*p.chars[2].color, Color::FromHex(0x0076B6));
    EXPECT_EQ(*p.chars[3].color, Color::FromHex(0xFF0000));  // the inner colour ended
    EXPECT_FALSE(p.chars[4].color);
    EXPECT_TRUE(p.chars[6].underline);
    EXPECT_FALSE(p.chars[5].underline);
    EXPECT_TRUE(p.chars[7].bold);
}

// The input literal is split before "b" because a \x escape takes in every hex digit that follows
// it, and "b" is one.
TEST(RichText, IllFormedUtf8ShowsReplacementCharacters) {
    // An over-long "/" and a surrogate are not characters; "<" stays the start of a tag.
    ParsedText p = ParseRichText("a\xC0\xAF" "b\xED\xA0\x80<u>c</u>");
    // Each ill-formed byte gives its own replacement character: two for C0 AF, three for ED A0 80.
    // Nothing after them is swallowed, so the underline tag still works.
    EXPECT_EQ(Plain(p), "a\uFFFD\uFFFD" "b\uFFFD\uFFFD\uFFFD" "c");
    EXPECT_TRUE(p.chars.back().underline);
}

TEST(RichText, ColourForms) {
    struct Case {
        const char* value;
        std::optional<Color> expected;
    };
    // Accepted are names, three, six or eight hex digits in either case, and a value in quotes.
    // Three digits are doubled, so F00 is FF0000, and with eight digits the last two are the
    // alpha. A wrong length, a digit that is not hex or a name outside the parser's set gives no
    // colour instead of a default.
    const Case cases[] = {
        {"red", Color::FromHex(0xFF0000)},        {"yellow", Color::FromHex(0xFFFF00)},
        {"#0076B6", Color::FromHex(0x0076B6)},    {"\"#0076b6\"", Color::FromHex(0x0076B6)},
        {"#F00", Color::FromHex(0xFF0000)},       {"#00FF0080", Color::FromHex(0x00FF0080, true)},
        {"#12", std::nullopt},                    {"#GG0000", std::nullopt},
        {"crimson", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseColor(c.value), c.expected) << c.value;
}

TEST(RichText, LinksIconsBreaksAndUnknownTags) {
    ParsedText p = ParseRichText("x <link=\"https://a.example/p\">Privacy</link> <link=id2>T</link>\n5  <sprite=0><br><size=3>");
    // A tag the parser does not know, here the size tag, stays in the text as written, while the
    // break tag becomes a newline.
    EXPECT_EQ(Plain(p), "x Privacy T\n5  *\n<size=3>");
    ASSERT_EQ(p.linkIds.size(), 2u);
    EXPECT_EQ(p.linkIds[0], "https://a.example/p");
    EXPECT_EQ(p.linkIds[1], "id2");
    // link is an index into linkIds, or -1 outside a link. "Privacy" covers 2 to 8, the space
    // between the links is 9 and "T" is 10; the newline, "5" and two spaces then put the icon at
    // 15.
    EXPECT_EQ(p.chars[2].link, 0);
    EXPECT_EQ(p.chars[8].link, 0);
    EXPECT_EQ(p.chars[9].link, -1);
    EXPECT_EQ(p.chars[10].link, 1);
    const StyledChar& icon = p.chars[15];
    EXPECT_EQ(icon.sprite, 0);
    EXPECT_EQ(ParseRichText("<sprite index=3>").chars.at(0).sprite, 3);
    EXPECT_EQ(Plain(ParseRichText("<b>bold</b>", false)), "<b>bold</b>");  // rich text off
    // A "<" that opens no known tag, or is never closed, is ordinary text and must not eat what
    // follows.
    EXPECT_EQ(Plain(ParseRichText("a < b > c <unclosed")), "a < b > c <unclosed");
    EXPECT_EQ(StripRichText("<u>Terms</u> <color=red>Of</color> Use"), "Terms Of Use");
}

TEST_F(Labels, LinkUnderAPointIsFoundAndMissesGiveMinusOne) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = Element("Policy", canvas->Owner(), {900, 300});
    auto* label = Add<TextLabel>(rect);
    label->SetFontSize(40);
    label->SetAlignment(TextAlignment::Center);
    label->SetText("By proceeding, you confirm you accept our\n<u>" + FullLink("https://pages.example/privacy-policy/", "Privacy Policy") +
                   "</u> and <u>" + FullLink("https://pages.example/terms-of-use/", "Terms Of Use") + "</u>");
    TextInfo& info = label->GetTextInfo();
    ASSERT_EQ(info.linkInfo.size(), 2u);
    EXPECT_EQ(info.lineCount, 2);
    const LinkInfo& terms = info.linkInfo[1];
    EXPECT_EQ(terms.GetLinkID(), "https://pages.example/terms-of-use/");
    EXPECT_EQ(terms.characterCount, 12);  // "Terms Of Use"

    // The middle of the word "Of" in world (screen) space.
    const CharacterInfo& o = info.characterInfo[static_cast<size_t>(terms.firstCharacterIndex + 6)];
    // "Terms" and its space take offsets 0 to 5 of the link, so offset 6 is the "O".
    EXPECT_EQ(o.character, U'O');
    EXPECT_TRUE(o.hasColor);
    EXPECT_EQ(o.color, Color::FromHex(0x0076B6));
    EXPECT_TRUE(o.underline);
    // origin and xAdvance bound the character horizontally in the label's own space, so their
    // mean, a little above the baseline, falls inside it. The link search expects a world point,
    // hence the matrix.
    Vector2 local{(o.origin + o.xAdvance) / 2, o.baseLine + 5};
    Vector2 world = rect->transform().WorldMatrix().Apply(local);
    EXPECT_EQ(label->FindIntersectingLink(world), 1);
    // The space between two words of a link belongs to it; the words outside links do not.
    const CharacterInfo& gap = info.characterInfo[static_cast<size_t>(terms.firstCharacterIndex + 5)];
    EXPECT_EQ(label->FindIntersectingLink(rect->transform().WorldMatrix().Apply({(gap.origin + gap.xAdvance) / 2, gap.baseLine})), 1);
    const CharacterInfo& by = info.characterInfo[0];
    EXPECT_EQ(label->FindIntersectingLink(rect->transform().WorldMatrix().Apply({by.origin + 3, by.baseLine + 5})), -1);
    // This is the screen's bottom-left corner; the label covers only 90 to 990 across and 810 to
    // 1110 up.
    EXPECT_EQ(label->FindIntersectingLink({0, 0}), -1);
}

TEST_F(Labels, WrappingBreaksAtSpacesWithinTheWidthAndAlignsEachLine) {
    Canvas* canvas = MakeCanvas("Canvas");
    RectTransform* rect = Element("Label", canvas->Owner(), {300, 400});
    auto* label = Add<TextLabel>(rect);
    label->SetFontSize(36);
    label->SetAlignment(TextAlignment::Top);
    label->SetText("one two three four five six seven eight");
    TextInfo& info = label->GetTextInfo();
    EXPECT_GT(info.lineCount, 2);
    for (const LineInfo& line : info.lineInfo) {
        // The half unit allows for rounding; a line that really overflowed the 300 width would
        // miss by far more.
        EXPECT_LE(line.width, 300.5f);
        const CharacterInfo& first = info.characterInfo[static_cast<size_t>(line.firstCharacterIndex)];
        EXPECT_NE(first.character, U' ');  // lines never start with the breaking space
        // The rect's centre is x = 0 in local space, so a centred line starts half its width to
        // the left of it.
        EXPECT_NEAR(first.origin + line.width / 2, 0, 0.5f);  // centred in the rect
    }
    EXPECT_LT(info.lineInfo[1].baseline, info.lineInfo[0].baseline);
    // The rect is 400 high, so its top edge is at 200, and the first line's ascender must touch
    // it.
    EXPECT_NEAR(info.lineInfo[0].baseline + info.lineInfo[0].ascender, 200, 1e-3);  // top aligned

    label->SetWordWrapping(false);
    EXPECT_EQ(label->GetTextInfo().lineCount, 1);
    // Without wrapping the one line is wider than the rect, which shows that the width had forced
    // the earlier breaks.
    EXPECT_GT(label->PreferredWidth(), 300);
}

TEST_F(Labels, QuadsAreWritableUntilTheTextChanges) {
    Canvas* canvas = MakeCanvas("Canvas");
    auto* label = Add<TextLabel>(Element("Label", canvas->Owner(), {600, 100}));
    label->SetText("15  <sprite=0>");
    TextInfo& info = label->GetTextInfo();
    ASSERT_EQ(info.characterCount, 5);
    const CharacterInfo& icon = info.characterInfo[4];
    EXPECT_EQ(icon.spriteIndex, 0);
    EXPECT_TRUE(icon.isVisible);
    EXPECT_FALSE(info.characterInfo[2].isVisible);  // spaces have no quad
    // Each visible character has four vertices, so three of them make 12. The two spaces count as
    // characters but add no vertices, so a character's index is not its quad's index.
    EXPECT_EQ(info.meshInfo.vertices.size(), 12u);  // "1", "5" and the star

    info.meshInfo.vertices[0].y += 30;
    label->UpdateVertexData();
    // Reading the info again must not rebuild the mesh, or the edit would be lost. characterInfo
    // keeps the laid-out corner, which is why it can serve as the reference for the moved vertex.
    EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo.vertices[0].y, info.characterInfo[0].bottomLeft.y + 30);
    label->SetText("16  <sprite=0>");
    // New text lays the quads out afresh, so an animation has to apply its offsets again after
    // SetText.
    EXPECT_FLOAT_EQ(label->GetTextInfo().meshInfo.vertices[0].y, label->GetTextInfo().characterInfo[0].bottomLeft.y);
}
