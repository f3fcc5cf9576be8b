/*
 * Tests JSON parsing within limits, the mapping between JSON text and record structs, and UTF-8
 * checking, repair and decoding. Small builders produce huge or deeply nested texts, so a limit
 * can be met exactly or passed by far. Parsing is tried in its form that returns an empty result
 * with a reason and in its throwing form, and accepted texts are compared with what the library's
 * own parser builds. The record tests compare whole error messages, including the path to the
 * offending value.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/json/Json.h"
#include "platform/json/Record.h"
#include "platform/json/Utf8.h"

namespace {

// Nested(3) gives "[[[]]]": the innermost array is empty, so the count of brackets is the depth.
std::string Nested(int levels, char open = '[', char close = ']') {
    return std::string(levels, open) + std::string(levels, close);
}
// The innermost value is a plain 1, so two levels give {"a":{"a":1}} and the number adds no depth.
std::string NestedObjects(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) text += "{\"a\":";
    return text + "1" + std::string(levels, '}');
}

// Texts from outside: deep nesting is refused before anything recursive can meet it.
TEST(ParseJson, RefusesTextsBeyondItsDepthAndSizeLimits) {
    struct Case {
        std::string text;
        const char* reason;  // "" when the text is fine
    };
    // Exactly the allowed depth passes and one level more fails, for arrays and objects alike. The
    // spaces are one byte past 4 * 1024 * 1024 = 4194304. A text that is both too deep and cut off
    // is reported as invalid, not as too deep.
    const Case cases[] = {
        {Nested(records::ParseLimits::kMaxDepth), ""},
        {NestedObjects(records::ParseLimits::kMaxDepth), ""},
        {Nested(records::ParseLimits::kMaxDepth + 1), "nested deeper than 256 levels"},
        {NestedObjects(records::ParseLimits::kMaxDepth + 1), "nested deeper than 256 levels"},
        {Nested(100000), "nested deeper than 256 levels"},
        {R"({"a":{"int":1},"b":)" + Nested(100000) + R"(,"c":{"int":2}})", "nested deeper than 256 levels"},
        {std::string(100000, '[') + "1", "not valid JSON"},  // deep and truncated
        {std::string(records::ParseLimits::kMaxBytes + 1, ' '), "longer than 4194304 bytes"},
        {R"({"a":[1,2,)", "not valid JSON"},
        {"{\"a\":\"\xff\"}", "not valid JSON"},
        {"", "not valid JSON"},
    };
    for (const auto& [text, reason] : cases) {
        std::string error;
        auto value = records::TryParseJson(text, &error);
        EXPECT_EQ(value.has_value(), std::string(reason).empty()) << text.substr(0, 40) << ": " << error;
        // An empty reason is found at position 0 of whatever text there is, so this check has
        // effect for the refused texts alone.
        EXPECT_NE(error.find(reason), std::string::npos) << error;
        if (!value) {
            EXPECT_THROW(records::ParseJson(text), records::JsonError);
        }
    }
    // With 8 bytes and 2 levels, "[[1]]" fits both limits, "[[[1]]]" fits in 7 bytes but is 3
    // deep, and "[1,2,3,4]" is 1 deep but takes 9 bytes. The null error pointer is allowed.
    records::ParseLimits tight{.maxBytes = 8, .maxDepth = 2};
    EXPECT_TRUE(records::TryParseJson("[[1]]", nullptr, tight));
    EXPECT_FALSE(records::TryParseJson("[[[1]]]", nullptr, tight));
    EXPECT_FALSE(records::TryParseJson("[1,2,3,4]", nullptr, tight));
}

// Each numbered member ends in a comma and "last" closes the object, so a tail must be empty or
// end in a comma itself. The result has count + 1 distinct keys if the tail only repeats some.
std::string ManyKeys(int count, const std::string& tail = "") {
    std::string text = "{";
    for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + tail + "\"last\":true}";
}

std::string EmptyObjects(int count) {
    std::string text = "[";
    for (int i = 0; i < count; ++i) text += i ? ",{}" : "{}";
    return text + "]";
}

// The value is the one the library's own parser builds: members in text order, a repeated key in
// its first place with its last value, in small and in large objects alike.
TEST(ParseJson, BuildsTheSameValueAsTheLibrary) {
    // 18446744073709551615 is the largest unsigned 64-bit number, which a signed or floating type
    // would not keep exactly.
    const std::string cases[] = {
        R"({"b":1,"a":[true,null,-2,18446744073709551615,1.5e300,"\u00e9"],"b":{"c":{}}})",
        R"([{},[],{"":""},[[{"x":[1]}]]])",
        ManyKeys(3000, R"("k5":"again","k2999":[1],)"),  // the library's own parse is quadratic in keys
        EmptyObjects(200000),
        R"("text")",
        "-0.0",
    };
    for (const auto& text : cases) {
        auto ours = records::ParseJson(text);
        auto theirs = records::Json::parse(text);
        EXPECT_EQ(ours, theirs) << text.substr(0, 60);
        // The dump catches what equality lets pass: -0.0 equals 0.0 but is written differently.
        EXPECT_EQ(ours.dump(), theirs.dump()) << text.substr(0, 60);
    }
    auto many = records::ParseJson(ManyKeys(70000, R"("k5":"again",)"));
    // 70000 numbered keys plus "last"; the repeated k5 adds no member and stays in sixth place.
    EXPECT_EQ(many.size(), 70001u);
    EXPECT_EQ(many["k5"], "again");
    EXPECT_EQ(std::next(many.begin(), 5).key(), "k5");
    EXPECT_EQ(many.items().begin().key(), "k0");
}

TEST(ObjectOf, KeepsFirstPlaceAndLastValueOfARepeatedKey) {
    std::vector<std::pair<std::string, records::Json>> members;
    // The keys wrap at 700, so k0 to k299 occur twice. k0 gets 0 and then 700, while k699 occurs
    // once and keeps 699.
    for (int i = 0; i < 1000; ++i) members.emplace_back("k" + std::to_string(i % 700), i);
    auto object = records::ObjectOf(members);
    ASSERT_EQ(object.size(), 700u);
    EXPECT_EQ(object.begin().key(), "k0");
    EXPECT_EQ(object["k0"], 700);
    EXPECT_EQ(object["k699"], 699);
    EXPECT_EQ(records::ObjectOf({{"b", 1}, {"a", 2}, {"b", 3}}).dump(), R"({"b":3,"a":2})");
}

// The tests below fill this struct with braces, so the order of the fields matters to them.
struct Holder {
    std::vector<int> list;
    float speed = 1;
    double ratio = 1;
    std::vector<float> floats;
    CHROMA_RECORD(Holder, list, speed, ratio, floats)
};

// A value of the wrong kind is described by its size, never written out whole.
TEST(ParseJson, MismatchesDescribeBigValuesShortly) {
    // The object, the list and 250 nested arrays make 252 levels, still within 256, so the text
    // parses and the wrong kind is what gets reported.
    std::string deepest = R"({"list":[)" + Nested(250) + "]}";
    std::string many = R"({"list":)" + std::string(R"({"k":1})") + "}";
    std::string longText = R"({"list":")" + std::string(100000, 'x') + R"("})";
    const std::pair<std::string, std::string> cases[] = {
        {deepest, "list[0]: expected a number, found an array of 1"},
        {many, "list: expected an array, found an object of 1 keys"},
        {longText, "list: expected an array, found \"" + std::string(37, 'x') + "\"..."},
        {R"({"speed":1e300})", "speed: expected a number in range, found 1e+300"},
    };
    for (const auto& [text, message] : cases) {
        try {
            records::FromJson<Holder>(text);
            // Reached just when nothing was thrown; without it a missing error would pass
            // silently.
            ADD_FAILURE() << message;
        } catch (const records::JsonError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    // Close to the lowest float, about -3.4028e38, but still in range, so it must be accepted.
    EXPECT_EQ(records::FromJson<Holder>(R"({"speed":-3.4e38})").speed, -3.4e38f);
}

TEST(Record, RefusesToWriteNumbersThatAreNotFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    // One field is bad in each record, and the message must name it. For the vector it gives the
    // index: 0.5 at 0 is fine, infinity at 1 is not.
    const std::pair<Holder, std::string> cases[] = {
        {{{}, std::nanf(""), 1, {}}, "speed: cannot write NaN: not a finite number"},
        {{{}, 1, -std::numeric_limits<double>::infinity(), {}}, "ratio: cannot write -infinity: not a finite number"},
        {{{}, 1, 1, {0.5f, inf}}, "floats[1]: cannot write infinity: not a finite number"},
    };
    for (const auto& [record, message] : cases) {
        try {
            records::ToJson(record);
            ADD_FAILURE() << message;
        } catch (const records::JsonError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(Utf8, ChecksAndReplacesIllFormedParts) {
    // Input and repaired text; the two are equal just where the input was well formed. Some
    // literals are split because a hex escape would otherwise swallow a following letter such as
    // b.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9 \xF0\x9F\x98\x80", "caf\xC3\xA9 \xF0\x9F\x98\x80"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},
        {"\xC3", "\xEF\xBF\xBD"},                                  // cut short at the end
        {"\xE2\x82" "x", "\xEF\xBF\xBD" "x"},                      // one replacement for the started sequence
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},                  // over-long form
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
        {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // above U+10FFFF
    };
    for (const auto& [text, decoded] : cases) {
        EXPECT_EQ(records::IsValidUtf8(text), text == decoded) << text;
        EXPECT_EQ(records::ToValidUtf8(text), decoded) << text;
        // Repaired text must itself be valid, so repairing it again has nothing to do.
        EXPECT_TRUE(records::IsValidUtf8(records::ToValidUtf8(text)));
        std::string reencoded;  // the decoder replaces exactly what ToValidUtf8 replaces
        for (char32_t c : records::DecodeUtf8(text)) reencoded += records::EncodeUtf8(c);
        EXPECT_EQ(reencoded, decoded) << text;
    }
    std::vector<int> offsets;
    EXPECT_EQ(records::DecodeUtf8("a\xC3\xA9\xFF" "z", &offsets), U"a\u00E9\uFFFDz");
    // Offsets count bytes and not characters: é takes bytes 1 and 2, so the bad byte sits at 3 and
    // z at 4.
    EXPECT_EQ(offsets, (std::vector<int>{0, 1, 3, 4}));
    // A surrogate is no character on its own, so encoding one gives U+FFFD instead.
    EXPECT_EQ(records::EncodeUtf8(0xD800), "\xEF\xBF\xBD");
}

}  // namespace
