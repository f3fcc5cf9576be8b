/*
 * Checks how records become JSON text and come back. ToJson output is compared as exact text,
 * while FromJson results are compared by field or through the defaulted operator==. Sample and
 * Inner have defaults that are mostly not zero, so a kept default can be told from a value that
 * was read. Hooked and HookedHolder show the two hooks running inside nested records and lists.
 * The tests share these types but no state.
 */
#include <gtest/gtest.h>

#include "platform/json/Record.h"

namespace {

enum class Shade { Blue = 0, Green = 1, Red = 2 };

struct Inner {
    int count = 1;
    std::string label = "inner";
    bool operator==(const Inner&) const = default;
    CHROMA_RECORD(Inner, count, label)
};

struct Sample {
    int score = 0;
    bool flag = false;
    float speed = 0.1f;
    double ratio = 2.5;
    std::string name = "ball";
    Shade shade = Shade::Green;
    std::vector<std::string> tags{"a", "b"};
    Inner inner;
    std::vector<Inner> inners;
    std::array<int, 3> slots{1, 2, 3};
    std::optional<std::string> nickname;
    std::optional<std::vector<int>> extra;
    std::int64_t leaveTime = 0;
    std::uint8_t level = 0;
    // Missing from the CHROMA_RECORD list below, so it never reaches the text, yet the defaulted
    // operator== still compares it.
    int notSaved = 7;
    bool operator==(const Sample&) const = default;
    CHROMA_RECORD(Sample, score, flag, speed, ratio, name, shade, tags, inner, inners, slots, nickname, extra, leaveTime,
                  level)
};

TEST(Record, WritesOneCompactObjectInFieldOrder) {
    Sample s;
    s.inners.push_back({5, "x"});
    // The expected text fixes several forms at once: 0.1f is written as 0.1, Shade::Green as its
    // number 1, and the two optionals without a value as an empty string and an empty list.
    EXPECT_EQ(records::ToJson(s),
              R"({"score":0,"flag":false,"speed":0.1,"ratio":2.5,"name":"ball","shade":1,"tags":["a","b"],)"
              R"("inner":{"count":1,"label":"inner"},"inners":[{"count":5,"label":"x"}],"slots":[1,2,3],)"
              R"("nickname":"","extra":[],"leaveTime":0,"level":0})");
}

TEST(Record, ReadsBackWhatItWrote) {
    Sample s;
    s.score = -12;
    s.flag = true;
    s.speed = 3.75f;
    s.name = "caf\u00e9 \"quoted\"\n";
    s.shade = Shade::Red;
    // The default is {"a","b"}, so the empty list in the text has to replace what the new object
    // already holds.
    s.tags = {};
    s.inners = {{2, "two"}, {3, "three"}};
    s.nickname = "nick";
    s.extra = std::vector<int>{4, 5};
    s.leaveTime = 638400000000000000;
    // Above 127, so it comes back right only if the byte is treated as unsigned.
    s.level = 200;
    s.notSaved = 99;
    Sample back = records::FromJson<Sample>(records::ToJson(s));
    // The 99 was not written, so back holds the default 7. The source is set to 7 as well, or the
    // comparison would fail on a field that was never meant to travel.
    s.notSaved = 7;
    EXPECT_EQ(back, s);
}

TEST(Record, MissingKeysKeepDefaultsAndUnknownKeysAreIgnored) {
    // A null for name counts like a missing key and keeps "ball". The inner object is merged too:
    // only label is given, so count stays 1.
    auto s = records::FromJson<Sample>(R"({"score":9,"unknown":{"deep":[1]},"inner":{"label":"z"},"name":null})");
    EXPECT_EQ(s.score, 9);
    EXPECT_EQ(s.name, "ball");
    EXPECT_EQ(s.inner, (Inner{1, "z"}));
    EXPECT_EQ(s.tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(s.nickname.has_value());

    Sample existing;
    existing.score = 3;
    // Reads into an object that already has values: score is not in the text and keeps its 3
    // rather than going back to the default 0.
    records::FromJsonOverwrite(R"({"flag":true})", existing);
    EXPECT_EQ(existing.score, 3);
    EXPECT_TRUE(existing.flag);
}

TEST(Record, NumbersAcceptedOnlyWhenTheyFit) {
    // 2.0 has no fraction, so an int field takes it; 2.5 below is refused.
    EXPECT_EQ(records::FromJson<Sample>(R"({"score":2.0,"speed":1})").score, 2);
    EXPECT_EQ(records::FromJson<Sample>(R"({"speed":1})").speed, 1.0f);
    // 3000000000 is past the int maximum of 2147483647, and 256 and -1 lie on either side of the 0
    // to 255 of a uint8_t.
    for (const char* bad : {R"({"score":2.5})", R"({"score":3000000000})", R"({"level":256})", R"({"level":-1})"})
        EXPECT_THROW(records::FromJson<Sample>(bad), records::JsonError) << bad;
}

TEST(Record, MismatchesNameTheirPlace) {
    // Places are paths from the top value, with list positions counted from 0. A mismatch of the
    // top value itself has an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"score":"x"})", "score"},
        {R"({"tags":["a",3]})", "tags[1]"},
        {R"({"inners":[{},{"label":false}]})", "inners[1].label"},
        {R"({"inner":[]})", "inner"},
        {R"({"flag":1})", "flag"},
        {R"([1,2])", ""},
    };
    for (auto [text, place] : cases) {
        try {
            records::FromJson<Sample>(text);
            ADD_FAILURE() << text;
        } catch (const records::JsonError& e) {
            EXPECT_EQ(e.Place(), place) << e.what();
        }
    }
}

TEST(Record, TextThatIsNotJsonThrows) {
    // The last text is well-formed JSON apart from the byte 0xff, which cannot occur in UTF-8.
    for (const char* bad : {"", "{", "{\"score\":1", "not json", "{\"name\":\"\xff\"}"})
        EXPECT_THROW(records::FromJson<Sample>(bad), records::JsonError) << bad;
}

struct Hooked {
    std::vector<int> packed;
    int unpacked = 0;
    int beforeCalls = 0;
    void OnBeforeSerialize() {
        // With unpacked at 4 this gives {4,8}, the list the holder test expects in the text.
        packed = {unpacked, unpacked * 2};
        ++beforeCalls;
    }
    void OnAfterDeserialize() {
        // Only packed is in the record, so unpacked is rebuilt from its first number, or set to -1
        // when the list came back empty.
        unpacked = packed.empty() ? -1 : packed[0];
        packed.clear();
    }
    CHROMA_RECORD(Hooked, packed)
};

struct HookedHolder {
    Hooked hooked;
    std::vector<Hooked> list;
    CHROMA_RECORD(HookedHolder, hooked, list)
};

TEST(Record, HooksRunAroundNestedRecordsAndLeaveTheSourceAlone) {
    HookedHolder h;
    h.hooked.unpacked = 4;
    h.list.resize(1);
    h.list[0].unpacked = 6;
    std::string text = records::ToJson(h);
    EXPECT_EQ(text, R"({"hooked":{"packed":[4,8]},"list":[{"packed":[6,12]}]})");
    // The text shows that the hook ran, but its changes to packed and beforeCalls must not appear
    // in the object that was passed in.
    EXPECT_EQ(h.hooked.beforeCalls, 0);
    EXPECT_TRUE(h.hooked.packed.empty());

    auto back = records::FromJson<HookedHolder>(text);
    EXPECT_EQ(back.hooked.unpacked, 4);
    EXPECT_EQ(back.list[0].unpacked, 6);
    EXPECT_TRUE(back.hooked.packed.empty());
}

TEST(Record, TopLevelListsAndFloatsKeepTheirShortestForm) {
    std::vector<Inner> list{{1, "a"}};
    EXPECT_EQ(records::ToJson(list), R"([{"count":1,"label":"a"}])");
    EXPECT_EQ(records::FromJson<std::vector<Inner>>(R"([{"count":2}])"), (std::vector<Inner>{{2, "inner"}}));
    // A whole number keeps its ".0", and the exponent is written with two digits.
    EXPECT_EQ(records::ToJson(std::vector<float>{0.3f, 1.0f, -2.5e-8f}), "[0.3,1.0,-2.5e-08]");
}

}  // namespace
