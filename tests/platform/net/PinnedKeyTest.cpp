/*
 * Tests how the pinned key is found in the settings, either written out or through the path of a
 * file, and how its text is checked. The settings and the environment belong to the whole process,
 * so the fixture puts both back after each test. A temporary directory stands in for the data
 * home.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "TestSupport.h"
#include "platform/engine/Config.h"
#include "platform/engine/HeadlessRunner.h"
#include "platform/net/PinnedKey.h"

using engine::Config;

namespace {
struct PinnedKeySetting : testing::Test {
    void TearDown() override {
        // Config::Set replaced the settings for the whole process; loading the default profile
        // again keeps them from reaching the next test.
        Config::Load(Config::DefaultProfilePath());
        if (savedXdg) setenv("XDG_DATA_HOME", savedXdg->c_str(), 1);
        else unsetenv("XDG_DATA_HOME");
    }
    void WritePin(const std::string& text) {
        std::filesystem::create_directories(dir.Path() / "chroma-services");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when the function returns.
        std::ofstream(dir.Path() / "chroma-services" / "report-key.pin") << text;
    }
    engine::HeadlessRunner run;
    testsupport::TempDir dir;
    // Read while the fixture is built, before a test body can change the variable. Having no value
    // is kept apart from an empty one, so TearDown knows whether to set or unset it.
    std::optional<std::string> savedXdg = std::getenv("XDG_DATA_HOME") ? std::optional<std::string>(std::getenv("XDG_DATA_HOME")) : std::nullopt;
};
}  // namespace

TEST_F(PinnedKeySetting, LiteralPinIsTakenAsItIs) {
    Config::Set({{"pinning", {{"publicKey", "3082020A0282020100C0FFEE"}}}});
    EXPECT_EQ(net::LoadPinnedPublicKey(), "3082020A0282020100C0FFEE");
}

TEST_F(PinnedKeySetting, PinFileIsFoundUnderTheDataHomeAndReadWhenAsked) {
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    Config::Set({{"pinning", {{"publicKeyFile", "$XDG_DATA_HOME/chroma-services/report-key.pin"}}}});
    std::string error;
    EXPECT_FALSE(net::LoadPinnedPublicKey(&error));  // the services have not made it yet
    EXPECT_NE(error.find("Cannot read the pin file"), std::string::npos);
    // The newline at the end of the file is not part of the pin, as the next line expects the
    // digits alone.
    WritePin("3082020A0282020100AB\n");
    EXPECT_EQ(net::LoadPinnedPublicKey(), "3082020A0282020100AB");
}

TEST_F(PinnedKeySetting, TextThatIsNotUpperCaseHexIsRefused) {
    // In order: empty, lower-case letters, an odd number of digits, a space, letters outside A to
    // F, and JSON.
    for (const char* bad : {"", "3082020a", "30820", "30 82", "XYZ0", "{\"key\":1}"}) {
        Config::Set({{"pinning", {{"publicKey", bad}}}});
        std::string error;
        EXPECT_FALSE(net::LoadPinnedPublicKey(&error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
    // Settings without a pinning section give no key and a log line, even when the caller passes
    // no error string.
    Config::Set({{"other", 1}});
    EXPECT_FALSE(net::LoadPinnedPublicKey());
    EXPECT_TRUE(run.Logs().Contains("[Pinning] The settings name no pinned key"));
}

TEST(SettingsPath, DataHomeFallsBackToTheXdgDefault) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid after the environment is
    // changed.
    std::string keep = saved ? saved : "";
    unsetenv("XDG_DATA_HOME");
    const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
    // Without the variable, $XDG_DATA_HOME stands for .local/share under the home directory.
    EXPECT_EQ(net::ExpandSettingsPath("$XDG_DATA_HOME/a.pin"), std::filesystem::path(home + "/.local/share/a.pin"));
    EXPECT_EQ(net::ExpandSettingsPath("~/b.pin"), std::filesystem::path(home + "/b.pin"));
    EXPECT_EQ(net::ExpandSettingsPath("/etc/c.pin"), std::filesystem::path("/etc/c.pin"));
    if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1);
}
