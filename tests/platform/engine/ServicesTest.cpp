/*
 * Checks stored preferences, response call lists, data assets and resource loading, and the
 * formatting and random helpers. The preference tests work through the runner's data folder: they
 * set values or plant a raw prefs.json, restart so that the values come from disk, then count
 * warnings and the damaged files set aside. The response tests record calls in a vector, so that
 * order as well as presence is compared. Resource loading uses a second World whose options point
 * at a folder filled beforehand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>

#include "platform/engine/Assets.h"
#include "platform/engine/Format.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Response.h"

using namespace engine;

TEST(Prefs, SurviveARestartAndKeepTheirKinds) {
    HeadlessRunner run;
    Prefs::SetInt("IsMusicOpen", 0);
    Prefs::SetFloat("playerSpeed", 7.5f);
    Prefs::SetString("name", "Ada");
    run.Restart();
    // The stored 0 differs from the fallback 1, so a lost value cannot pass unnoticed.
    EXPECT_EQ(Prefs::GetInt("IsMusicOpen", 1), 0);
    EXPECT_FLOAT_EQ(Prefs::GetFloat("playerSpeed", 1), 7.5f);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    EXPECT_EQ(Prefs::GetInt("playerSpeed", 3), 3);  // a float is not an int
    EXPECT_EQ(Prefs::GetInt("missing", 42), 42);
    Prefs::DeleteKey("name");
    EXPECT_FALSE(Prefs::HasKey("name"));
}

TEST(Prefs, DamagedFileIsKeptAsideAndDefaultsApply) {
    HeadlessRunner run;
    {
        // The inner block closes the stream, which flushes the text to disk before the restart
        // reads it.
        std::ofstream f(run.DataDir() / "prefs.json");
        f << "{\"IsSoundOpen\": {\"int\": 0}, garbage";
    }
    run.Restart();
    // The entry ahead of the garbage reads well by itself, but the text as a whole is not JSON, so
    // nothing is salvaged and the fallback 1 applies.
    EXPECT_EQ(Prefs::GetInt("IsSoundOpen", 1), 1);
    EXPECT_EQ(run.Logs().Count(LogLevel::Warning), 1);
    int aside = 0;
    for (auto& e : std::filesystem::directory_iterator(run.DataDir()))
        if (e.path().filename().string().rfind("prefs.json.damaged-", 0) == 0) ++aside;
    EXPECT_EQ(aside, 1);
    // Storing must work again after the damage, with the new value surviving another restart.
    Prefs::SetInt("IsSoundOpen", 0);
    run.Restart();
    EXPECT_EQ(Prefs::GetInt("IsSoundOpen", 1), 0);
}

// A value that cannot be stored is refused at the setter: one warning, nothing changes, and the
// values around it are written and read back as usual.
TEST(Prefs, RefuseValuesThatCannotBeStoredAndKeepTheOthers) {
    HeadlessRunner run;
    // Stored before the refusals, so that the rejected NaN for the same key can be seen to leave
    // 7.5 in place.
    Prefs::SetFloat("playerSpeed", 7.5f);
    // Two numbers that are not finite, then two texts that are not UTF-8: the byte 0xff never
    // occurs in UTF-8, and 0xc3 opens a two-byte sequence that the key does not finish. Keys are
    // therefore checked as well as values.
    const std::function<void()> refused[] = {
        [] { Prefs::SetFloat("playerSpeed", std::nanf("")); },
        [] { Prefs::SetFloat("playerGravity", -std::numeric_limits<float>::infinity()); },
        [] { Prefs::SetString("name", "bad \xff text"); },
        [] { Prefs::SetInt("bad key \xc3", 1); },
    };
    for (const auto& set : refused) {
        run.Logs().Clear();
        set();
        EXPECT_EQ(run.Logs().Count(LogLevel::Warning), 1) << run.Logs().Joined();
        EXPECT_TRUE(run.Logs().Contains("[Prefs] Not stored: ")) << run.Logs().Joined();
    }
    Prefs::SetInt("IsSoundOpen", 0);
    Prefs::SetString("name", "Ada");
    run.Logs().Clear();
    run.Restart();
    EXPECT_FLOAT_EQ(Prefs::GetFloat("playerSpeed", 1), 7.5f);
    // This key had no earlier value, so its refusal must leave no entry at all.
    EXPECT_FALSE(Prefs::HasKey("playerGravity"));
    EXPECT_EQ(Prefs::GetInt("IsSoundOpen", 1), 0);
    EXPECT_EQ(Prefs::GetString("name"), "Ada");
    // A quiet restart shows that the refused values left no damage in the written file.
    EXPECT_EQ(run.Logs().Count(LogLevel::Warning), 0) << run.Logs().Joined();
}

// A file that is no JSON object costs every value; one bad entry costs only itself. Either way the
// file is kept aside before a write can replace it.
TEST(Prefs, ADamagedEntryCostsOnlyItselfAndADeepFileIsRefused) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // Each file text comes with the keys that must survive it. 4294967296 is 2^32 and does not fit
    // a 32-bit int, and 1e300 does not fit a float. The fifth text has two bad entries, b and d,
    // yet still leads to a single warning and a single file set aside.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {R"({"a":{"int":1},"b":)" + deep + R"(,"c":{"int":2}})", {}},
        {R"({"a":{"int":1},"b":{"float":null},"c":{"int":2}})", {"a", "c"}},
        {R"({"a":{"int":1},"b":{"int":4294967296},"c":{"int":2}})", {"a", "c"}},
        {R"({"a":{"int":1},"b":{"float":1e300},"c":{"int":2}})", {"a", "c"}},
        {R"({"a":{"int":1},"b":[1],"c":{"int":2},"d":{"string":3}})", {"a", "c"}},
        {R"([1,2])", {}},
    };
    for (const auto& [text, kept] : cases) {
        HeadlessRunner run;
        // The temporary stream closes at the end of the statement. The file must be complete
        // before the first Prefs call below, since there is no restart in between to read it
        // again.
        std::ofstream(run.DataDir() / "prefs.json") << text;
        std::vector<std::string> present;
        for (const char* key : {"a", "b", "c", "d"})
            if (Prefs::HasKey(key)) present.push_back(key);
        EXPECT_EQ(present, kept) << text.substr(0, 60);
        EXPECT_EQ(run.Logs().Count(LogLevel::Warning), 1) << run.Logs().Joined();
        int aside = 0;
        for (auto& e : std::filesystem::directory_iterator(run.DataDir()))
            if (e.path().filename().string().starts_with("prefs.json.damaged-")) ++aside;
        EXPECT_EQ(aside, 1);
        // This write replaces prefs.json; the survivors must be carried into the new file along
        // with the new key.
        Prefs::SetInt("e", 5);
        run.Restart();
        EXPECT_EQ(Prefs::GetInt("e"), 5);
        // Where entries survived, c still holds 2; where the whole file was refused, the fallback
        // 0 comes back.
        EXPECT_EQ(Prefs::GetInt("c", 0), kept.empty() ? 0 : 2);
    }
}

TEST(Responses, ConfiguredCallsSkipMissingTargetsAndCodeCallsFollow) {
    HeadlessRunner run;
    std::vector<std::string> calls;
    auto* alive = SceneObject::Create("alive");
    auto* gone = SceneObject::Create("gone");
    Response<int> r;
    r.AddConfigured(alive, [&](int v) { calls.push_back("alive " + std::to_string(v)); });
    r.AddConfigured(gone, [&](int) { calls.push_back("gone"); });
    int id = r.AddListener([&](int v) { calls.push_back("code " + std::to_string(v)); });
    // An exception from one listener is logged and must not keep the later ones from running.
    r.AddListener([&](int) { throw std::runtime_error("listener failed"); });
    r.AddListener([&](int) { calls.push_back("after throw"); });
    EXPECT_EQ(r.ConfiguredCallCount(), 2);
    // Destroyed after registration, so the missing target has to be noticed when the response is
    // raised.
    DestroyImmediate(gone);
    r.Invoke(5);
    EXPECT_EQ(calls, (std::vector<std::string>{"alive 5", "code 5", "after throw"}));
    EXPECT_EQ(run.Logs().Count("listener failed"), 1);
    r.RemoveListener(id);
    calls.clear();
    r.Invoke(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"alive 1", "after throw"}));
}

TEST(Responses, ACallThatChangesTheListRunsOnTheOldOneAndCopiesStayApart) {
    std::vector<std::string> calls;
    Response<> r;
    int second = 0;
    // The lambda holds the id by reference because it is assigned after this listener is added; a
    // copy would stay 0.
    r.AddListener([&] {
        calls.push_back("first");
        r.RemoveListener(second);
        r.AddListener([&] { calls.push_back("added"); });
    });
    second = r.AddListener([&] { calls.push_back("second"); });
    // Copied before the raise, so it holds the two original listeners and none of the later
    // changes.
    Response<> copy = r;
    r.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));  // the list as the raise began
    calls.clear();
    r.Invoke();
    // The first listener runs again: it removes an id that is already gone and adds a second
    // "added", which has to wait for the next raise. That is why the word appears once.
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "added"}));
    EXPECT_EQ(copy.ListenerCount(), 2);  // the copy kept its own list
}

TEST(Assets, CreatedAssetsAreEnabledAfterConfigurationAndResourcesLoadOnce) {
    HeadlessRunner run;
    struct Counter : DataAsset {
        int value = 0;
        int seenOnEnable = -1;
        void OnEnable() override { seenOnEnable = value; }
    };
    // The configuring function runs before OnEnable, which therefore sees 9 and not the initial 0.
    auto* c = Assets::Create<Counter>("Stars", [](Counter& a) { a.value = 9; });
    EXPECT_EQ(c->seenOnEnable, 9);
    EXPECT_EQ(Assets::Get<Counter>("Stars"), c);
    // Names are unique: creating a second asset under a taken name throws and does not replace the
    // first.
    EXPECT_THROW(Assets::Create<Counter>("Stars"), std::logic_error);

    std::filesystem::create_directories(run.DataDir() / "res" / "Texts" / "Sub");
    std::ofstream(run.DataDir() / "res" / "Texts" / "a.txt") << "alpha";
    std::ofstream(run.DataDir() / "res" / "Texts" / "Sub" / "b.txt") << "beta";
    // A world that reads resources from our folder.
    WorldOptions o;
    o.dataDir = run.DataDir();
    o.resourcesDir = run.DataDir() / "res";
    World w(o);
    auto texts = Resources::LoadAll<TextAsset>("Texts");
    ASSERT_EQ(texts.size(), 2u);
    // Picks the asset by name, so the test does not depend on the order in which the folder is
    // read.
    auto* b = texts[0]->Name() == "b" ? texts[0] : texts[1];
    EXPECT_EQ(b->Text(), "beta");
    // Compares pointers, so a repeated load must return the same objects in the same order.
    EXPECT_EQ(Resources::LoadAll<TextAsset>("Texts"), texts);
    // A single asset is addressed relative to the resources folder, with forward slashes and
    // without its extension.
    EXPECT_EQ(Resources::Load<TextAsset>("Texts/Sub/b"), b);
    EXPECT_TRUE(Resources::LoadAll<TextAsset>("Nothing").empty());
}

TEST(Helpers, FormatAndRandomRanges) {
    EXPECT_EQ(Format("{0} of {1}, {0}!", 3, "five"), "3 of five, 3!");
    // Doubled braces come out as literal ones, and a placeholder without a matching argument stays
    // as written.
    EXPECT_EQ(Format("{{0}} {2}", 1), "{0} {2}");
    // A fixed seed makes the 200 draws the same on each run.
    Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        int v = Random::Range(2, 5);
        EXPECT_GE(v, 2);
        EXPECT_LT(v, 5);
    }
    // The upper end is exclusive, so an empty range has no value to draw; it and a reversed one
    // return the lower argument.
    EXPECT_EQ(Random::Range(4, 4), 4);
    EXPECT_EQ(Random::Range(4, 1), 4);
}
