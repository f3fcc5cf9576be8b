// The game program's start-up from an empty data folder, headless, as a script plays it: accept
// the privacy policy, agree to personalised ads, reach the menu; with the local services up,
// with nothing listening on their ports, and with ports that take connections and never answer;
// then a second start that asks nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "GameProcess.h"
#include "ServicePorts.h"
#include "ServiceProcess.h"

namespace {

using gametest::MovePorts;
using gametest::Ports;
using gametest::Result;
using gametest::SilentPort;

class StartupProgram : public ::testing::Test, protected gametest::GameProcess {
protected:
    // A profile like the default one, with consent rules that apply and the services at `ports`.
    std::string Profile(const Ports& ports, const std::filesystem::path& pinFile = {}) {
        auto profile = nlohmann::ordered_json::parse(
            engine::Files::ReadAllText(testsupport::BinDir() / "config" / "dev.json").value_or("{}"));
        profile["sdk"]["adMediation"]["consentDialogState"] = 1;
        if (!pinFile.empty()) profile["pinning"]["publicKeyFile"] = pinFile.string();
        MovePorts(profile, ports);
        return Write("profile.json", profile.dump(1)).string();
    }
    Result FirstStart(const std::string& profile, double seconds) {
        const auto script = Write("answers.txt", "at 1.5 press AcceptBtn\nat 2.5 press AgreeBtn\n");
        return Game({"--headless", "--verbose", "--config", profile, "--input-script", script.string(), "--seconds",
                     std::to_string(seconds)});
    }
    static void ExpectMenuAfterBothQuestions(const Result& r) {
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_NE(r.out.find("scenes=Scenes/First,Scenes/MainMenu\n"), std::string::npos) << r.out;
        for (const char* line : {"Operation complete PrivacyPolicy", "Operation complete ConsentPopup", "HasUserConsent 1",
                                 "RemoteConfig: All data are done!", "Operation complete Services", "Showed banner!",
                                 "[ApplovinMAX] ShowBanner"})
            EXPECT_NE(r.err.find(line), std::string::npos) << line;
    }
    // No script: a popup would wait for a press that never comes.
    void ExpectASecondStartAsksNothing(const std::string& profile, double seconds = 3) {
        const Result r = Game({"--headless", "--verbose", "--config", profile, "--seconds", std::to_string(seconds)});
        EXPECT_NE(r.out.find("scenes=Scenes/First,Scenes/MainMenu\n"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("Operation begin ConsentPopup"), std::string::npos);
        EXPECT_NE(r.err.find("Showed banner!"), std::string::npos);
    }
};

TEST_F(StartupProgram, ServicesUp) {
    const auto dataDir = io / "services";
    servicetest::PrepareDataDir(dataDir);
    servicetest::ServiceProcess service(dataDir);
    ASSERT_TRUE(service.Started()) << service.Stderr();
    const std::string profile = Profile({service.http, service.https, service.ntp}, dataDir / "report-key.pin");
    const Result first = FirstStart(profile, 5);
    ExpectMenuAfterBothQuestions(first);
    EXPECT_NE(first.err.find("Remote data loaded and ready"), std::string::npos);
    ExpectASecondStartAsksNothing(profile);
}

TEST_F(StartupProgram, ServicesDownOrHanging) {
    for (bool hanging : {false, true}) {
        SilentPort http(hanging), https(hanging);
        const std::string profile = Profile({http.port, https.port, http.port});
        std::filesystem::remove_all(io / "data");
        // Hanging services answer nothing: the start waits for the services' time-outs.
        const Result first = FirstStart(profile, hanging ? 12 : 5);
        ExpectMenuAfterBothQuestions(first);
        EXPECT_EQ(first.err.find("Remote data loaded and ready"), std::string::npos);
        ExpectASecondStartAsksNothing(profile, hanging ? 10 : 3);
    }
}

}  // namespace
