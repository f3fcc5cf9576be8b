/*
 * Runs the real game program, headless for two frames, against settings profiles derived from the
 * development one, and judges it from outside by exit code, output and the save file. ProfileWith
 * makes the altered profile, the test writes it to a temporary folder, and RunProgram starts the
 * game with that folder's profile and data paths. One test expects broken settings to stop the
 * game before it saves, the other expects unknown settings to change nothing. Both look for the
 * same save file, so its presence in the second shows that its absence in the first means
 * something.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TestSupport.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"

namespace {

using Json = engine::Config::Json;

// The shipped development profile with one setting replaced (a null `value` removes it).
Json ProfileWith(const std::string& pointer, const Json& value) {
    // Parsed anew on each call, so a change made for one case can't leak into the next.
    Json profile = records::ParseJson(*engine::Files::ReadAllText(testsupport::BinDir() / "config" / "dev.json"));
    Json::json_pointer at(pointer);
    // Null is the signal for removal, so this helper can't produce a setting that is present but
    // null. The erase goes by member name, so the pointer must name a member of an object, as
    // /save/key does.
    if (value.is_null()) profile[at.parent_pointer()].erase(at.back());
    else profile[at] = value;
    // The assignment also creates a member that wasn't there, which is how /report/anything gets
    // into the profile below.
    return profile;
}

// A profile the game cannot run with stops it before anything starts, with exit code 1 and a
// line that names the setting and what is wrong with it.
TEST(Start, ABadSettingsProfileStopsTheGameNamingTheSetting) {
    testsupport::TempDir io;
    // Each row holds the setting to change, its new value and a part of the expected message. For
    // example, "short" for /save/vector has 5 letters, so the message must say 16 characters, not
    // 5. A number in a pointer is a list position counted from 0, so /internet/ntpServers/1/port
    // is the port of the second server.
    const std::tuple<std::string, Json, std::string> cases[] = {
        {"/save/salt", 16, "The setting /save/salt in " + (io / "profile.json").string() + " must be a text, not a number"},
        {"/save/vector", "short", "/save/vector in " + (io / "profile.json").string() + " must have 16 characters, not 5"},
        {"/save/key", nullptr, "/save/key in " + (io / "profile.json").string() + " is missing"},
        {"/save/key", Json::array(), "/save/key in " + (io / "profile.json").string() + " must be a text, not an array"},
        {"/storedAsset/fcTag", -1, "/storedAsset/fcTag in " + (io / "profile.json").string() + " must be an unsigned"},
        {"/storedAsset/password", "", "/storedAsset/password in " + (io / "profile.json").string() + " must not be empty"},
        {"/webPages/openInBrowser", "yes", "/webPages/openInBrowser in " + (io / "profile.json").string() +
                                               " must be true or false, not a text"},
        // Beyond the saves: what the connection gate, the clock, the reports and the ads read.
        {"/internet/pingAddresses/google", nullptr, "/internet/pingAddresses/google in " + (io / "profile.json").string() + " is missing"},
        {"/internet/pingAddresses/quad9/main", "9.9.9", "/internet/pingAddresses/quad9/main in " + (io / "profile.json").string() +
                                                            " must be an IPv4 address, not \"9.9.9\""},
        {"/internet/ntpServers", Json::object(), "/internet/ntpServers in " + (io / "profile.json").string() + " must be a list"},
        {"/internet/ntpServers/1/port", "123", "/internet/ntpServers/1/port in " + (io / "profile.json").string() + " must be a port"},
        {"/internet/ntpReceiveTimeoutMs", 0, "/internet/ntpReceiveTimeoutMs in " + (io / "profile.json").string() + " must be a whole number"},
        {"/internet/loopbackOnly", 1, "/internet/loopbackOnly in " + (io / "profile.json").string() + " must be true or false"},
        {"/report/vector", "0803", "/report/vector in " + (io / "profile.json").string() + " must have 32 characters"},
        {"/pinning", Json::object(), "/pinning in " + (io / "profile.json").string() + " must name the pinned key"},
        {"/ads/sdkKey", nullptr, "/ads/sdkKey in " + (io / "profile.json").string() + " is missing"},
        {"/ads/consentWaitSeconds", "7", "/ads/consentWaitSeconds in " + (io / "profile.json").string() + " must be a number"},
        {"/rewards/reportEndpoint", 8471, "/rewards/reportEndpoint in " + (io / "profile.json").string() + " must be a text"},
        {"/analytics/collector/batchSize", 0.5, "/analytics/collector/batchSize in " + (io / "profile.json").string() +
                                                     " must be a whole number from 1 up"},
        {"/sdk/adMediation/use", "desktp", "/sdk/adMediation/use in " + (io / "profile.json").string() +
                                               " must be \"desktop\" or \"fake\""},
    };
    for (const auto& [pointer, value, message] : cases) {
        // The stream is a temporary that closes at the end of this statement, so the whole profile
        // is on disk before the game starts.
        std::ofstream(io / "profile.json") << ProfileWith(pointer, value).dump();
        auto r = testsupport::RunProgram(
            "chroma-climb", {"--headless", "--frames", "2", "--data-dir", (io / "data").string(), "--config", (io / "profile.json").string()},
            "", io.Path());
        EXPECT_EQ(r.exitCode, 1) << pointer << ": " << r.err;
        // Looked up as a substring, because some rows hold just the start of the message or leave
        // out the words before the pointer.
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << pointer;
        // The data folder is shared by the rows, so a save written in one of them would make the
        // later rows fail too.
        EXPECT_FALSE(std::filesystem::exists(io / "data" / "scoredataso.zub")) << pointer;
    }
}

TEST(Start, SettingsTheGameDoesNotKnowAreLeftAlone) {
    testsupport::TempDir io;
    // One unknown member goes into a section the game reads, and below a whole unknown section is
    // added at the top level, since a strict check could reject either.
    Json profile = ProfileWith("/report/anything", Json{1, 2});
    profile["somethingElse"] = Json{{"endpoint", "http://127.0.0.1:1/"}};
    std::ofstream(io / "profile.json") << profile.dump();
    auto r = testsupport::RunProgram(
        "chroma-climb", {"--headless", "--frames", "2", "--data-dir", (io / "data").string(), "--config", (io / "profile.json").string()},
        "", io.Path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(io / "data" / "scoredataso.zub"));
}

}  // namespace
