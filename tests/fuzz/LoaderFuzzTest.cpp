// Feeds the loaders of saves, preferences and settings profiles, in the game and in chroma-save,
// with nested, truncated, huge, wrongly typed and garbled inputs. Every case must end with exit
// code 0 or 1 and a message on standard error, never with a signal.
//
// Run again with more random cases: CHROMA_FUZZ_ROUNDS=50 [CHROMA_FUZZ_SEED=n] test_loader_fuzz

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "TestSupport.h"
#include "persistence/Cryptography.h"
#include "persistence/SavedObject.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"
#include "platform/engine/HeadlessRunner.h"

namespace {

using Json = records::Json;

// The name goes into the failure messages, and the text is the raw content given to a loader.
struct Input {
    std::string name;
    std::string text;
};

// A variable that is set but empty counts as unset, so the number conversions below never get an
// empty text.
std::string Env(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value && *value ? value : fallback;
}

// The bad forms of one valid text: nested, truncated, huge, wrongly typed and garbled.
std::vector<Input> BadForms(const std::string& valid, const std::vector<Input>& wronglyTyped, std::mt19937& random) {
    // These forms don't depend on the valid text. The nested objects come to 300,001 bytes: 50,000
    // openings of 5 characters, the 0 and 50,000 closing braces. The huge text has 8 characters
    // around its filling, so it is longer than kMaxBytes whatever that limit is. The huge number
    // is beyond the range of a double.
    std::vector<Input> inputs = {
        {"nested arrays 257", std::string(257, '[') + std::string(257, ']')},
        {"nested arrays 100000", std::string(100000, '[') + std::string(100000, ']')},
        {"nested objects 50000", [] {
             std::string text;
             for (int i = 0; i < 50000; ++i) text += "{\"a\":";
             return text + "0" + std::string(50000, '}');
         }()},
        {"deep value then a key", R"({"x":)" + std::string(100000, '[') + std::string(100000, ']') + R"(,"y":1})"},
        {"deep and cut", std::string(100000, '[')},
        {"huge text", R"({"x":")" + std::string(records::ParseLimits::kMaxBytes, 'x') + R"("})"},
        {"huge number", R"({"x":1e400})"},
        {"empty", ""},
        {"invalid UTF-8", "{\"BestScore\":\"\xff\xfe\"}"},
        {"not JSON", "garbage"},
    };
    inputs.insert(inputs.end(), wronglyTyped.begin(), wronglyTyped.end());
    // A value that isn't a number becomes 0 here, which leaves out the random forms and keeps the
    // fixed and wrongly typed ones.
    int rounds = std::atoi(Env("CHROMA_FUZZ_ROUNDS", "1").c_str());
    for (int round = 0; round < rounds; ++round) {
        // The cut always drops at least the last character. For the 15 characters of
        // {"BestScore":3} it lies between 0 and 14, and 0 gives an empty text. The valid text must
        // not be empty, or size() - 1 would wrap round to a huge number.
        size_t cut = std::uniform_int_distribution<size_t>(0, valid.size() - 1)(random);
        inputs.push_back({"cut at " + std::to_string(cut), valid.substr(0, cut)});
        std::string flipped = valid;
        for (int i = 0; i < 3; ++i) {
            size_t at = std::uniform_int_distribution<size_t>(0, flipped.size() - 1)(random);
            flipped[at] = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        }
        inputs.push_back({"three bytes changed (round " + std::to_string(round) + ")", flipped});
        // Bytes are drawn as int and then cast, because the standard doesn't allow char as the
        // type of this distribution.
        std::string noise(std::uniform_int_distribution<size_t>(1, 4096)(random), '\0');
        for (char& c : noise) c = static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
        inputs.push_back({"random bytes (round " + std::to_string(round) + ")", noise});
    }
    return inputs;
}

// Common ground for the loader tests: a test writes a bad input with Write, wrapped by Encrypted
// where the loader expects a cipher, runs the game or the tool as a separate process, and passes
// the result to Check. A crash of the loader therefore shows up as a signal in the result and
// doesn't take the test down with it.
class LoaderFuzz : public ::testing::Test {
protected:
    engine::HeadlessRunner run;  // the game's settings, for the save cipher
    testsupport::TempDir io;
    // GoogleTest builds a new fixture for each test, so each one starts from the seed again and
    // its inputs don't depend on which tests ran before. The variable must start with a number,
    // because std::stoul throws otherwise.
    std::mt19937 random{static_cast<unsigned>(std::stoul(Env("CHROMA_FUZZ_SEED", "20261224")))};

    std::filesystem::path Data() const { return io / "data"; }
    // Removes what the previous run of the game left, so that a result depends on the current
    // input alone. Removing a folder that doesn't exist yet is no error.
    void FreshData() {
        std::filesystem::remove_all(Data());
        std::filesystem::create_directories(Data());
    }
    // The folder must already exist, as the stream doesn't create it; for files under Data() that
    // means calling FreshData first. Binary mode keeps the random bytes as they are.
    static void Write(const std::filesystem::path& path, const std::string& bytes) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    }
    // Uses the key from the settings loaded in this process, so the runner has to exist first.
    // With a proper cipher around it, a bad text gets past decryption and puts the JSON loader to
    // the test.
    static std::string Encrypted(const std::string& text) {
        return Norra::Toolbox::Cryptography::Encrypt(
            text, Norra::Toolbox::SavedObjectFile::CipherPassword(engine::Config::GetString("/save/key")));
    }
    testsupport::ProgramResult Game(std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"--headless", "--frames", "3", "--data-dir", Data().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return testsupport::RunProgram("chroma-climb", args, "", io.Path());
    }
    testsupport::ProgramResult Tool(std::vector<std::string> args, const std::string& input = "") {
        return testsupport::RunProgram("chroma-save", std::move(args), input, io.Path());
    }
    // Exit code 0 or 1, never a signal, and a message on standard error with exit code 1 (and
    // with exit code 0 too when the input was damaged: the game says what it did with it).
    static void Check(const testsupport::ProgramResult& r, const std::string& what, bool damaged = true) {
        // The error output is clipped, since a program may quote a large part of a huge input.
        EXPECT_EQ(r.signal, 0) << what << ": stopped by signal " << r.signal << "\n" << r.err.substr(0, 2000);
        EXPECT_TRUE(r.exitCode == 0 || r.exitCode == 1) << what << ": exit " << r.exitCode << "\n" << r.err.substr(0, 2000);
        if (damaged || r.exitCode != 0) {
            EXPECT_FALSE(r.err.empty()) << what << ": no message";
        }
    }
    // All of these are well-formed JSON, so they get through the parser and test how the record's
    // fields are read.
    static std::vector<Input> WrongRecords() {
        return {{"an array", "[1,2]"},          {"a text", "\"text\""},
                {"null", "null"},               {"a text for a number", R"({"BestScore":"many"})"},
                {"a huge number", R"({"BestScore":1e300})"}, {"an object for a number", R"({"BestScore":{"a":1}})"},
                {"a fraction", R"({"BestScore":2.5})"}};
    }
};

TEST_F(LoaderFuzz, GameSaves) {
    const std::string valid = R"({"BestScore":3})";
    for (const auto& [name, text] : BadForms(valid, WrongRecords(), random)) {
        FreshData();
        Write(Data() / "scoredataso.zub", Encrypted(text));
        Check(Game(), "save, encrypted " + name);
    }
    // Files that are not Base64 at all take one path, whatever they hold.
    for (const std::string& text : {std::string("garbage"), std::string(), std::string(5u << 20, 'A') + "!"}) {
        // The last text is 5 MiB of letters that Base64 allows, followed by a "!" that it doesn't,
        // so the bad character comes at the very end of a large file.
        FreshData();
        Write(Data() / "scoredataso.zub", text);
        Check(Game(), "save, plain " + text.substr(0, 10));
    }
    FreshData();
    // The folder in the save's place has another one inside, so a plain remove can't clear it out
    // of the way.
    std::filesystem::create_directories(Data() / "scoredataso.zub" / "inside");
    Check(Game(), "save, a folder in its place");
}

// Sends every text both ways through the tool: encrypted in a file for decrypt, and as it stands
// for encrypt. A message is required just when the exit code isn't 0.
TEST_F(LoaderFuzz, ToolSaves) {
    const std::string valid = R"({"BestScore":3})";
    for (const auto& [name, text] : BadForms(valid, {}, random)) {
        Write(io / "save.zub", Encrypted(text));
        Check(Tool({"decrypt", (io / "save.zub").string()}), "chroma-save decrypt, " + name, false);
        Check(Tool({"encrypt", (io / "out.zub").string()}, text), "chroma-save encrypt, " + name, false);
    }
}

// Preferences are plain JSON, so nothing is encrypted here. Each entry wraps its value in an
// object that names the kind, such as {"int":0}, and the wrong forms break either that wrapper or
// the value in it.
TEST_F(LoaderFuzz, GamePrefs) {
    const std::string valid = R"({"IsMusicOpen":{"int":0},"playerSpeed":{"float":7.5}})";
    // The numbers are chosen to fit a double but not their target: 1e300 is beyond the largest
    // float, about 3.4e38, and 1e30 is beyond an int.
    const std::vector<Input> wrong = {
        {"an array", "[1]"},
        {"an int as text", R"({"IsMusicOpen":{"int":"0"}})"},
        {"a float too big", R"({"playerSpeed":{"float":1e300}})"},
        {"an int too big", R"({"IsMusicOpen":{"int":1e30}})"},
        {"a null float", R"({"playerSpeed":{"float":null}})"},
        {"two kinds", R"({"IsMusicOpen":{"int":0,"float":1}})"},
        {"no kind", R"({"IsMusicOpen":3})"},
    };
    for (const auto& [name, text] : BadForms(valid, wrong, random)) {
        FreshData();
        Write(Data() / "prefs.json", text);
        Check(Game(), "prefs, " + name);
    }
}

// Puts each of 6 values in each of 8 places, two of which are whole sections, and adds one profile
// without a key: 49 inputs. Some are usable settings, such as true for /webPages/openInBrowser, so
// the caller can't demand a failure or a message for each.
std::vector<Input> WrongProfiles() {
    Json dev = records::ParseJson(*engine::Files::ReadAllText(testsupport::BinDir() / "config" / "dev.json"));
    std::vector<Input> inputs;
    for (const char* pointer : {"/save/key", "/save/salt", "/save/vector", "/storedAsset/password", "/storedAsset/fcTag",
                                "/webPages/openInBrowser", "/save", "/storedAsset"}) {
        for (const Json& value : {Json(nullptr), Json(12), Json::array(), Json::object(), Json(""), Json(true)}) {
            Json profile = dev;
            profile[Json::json_pointer(pointer)] = value;
            inputs.push_back({std::string(pointer) + " = " + value.dump(), profile.dump()});
        }
    }
    Json noKey = dev;
    // Unlike the null case above, where the member is still there with no value, this takes the
    // member out.
    noKey["save"].erase("key");
    inputs.push_back({"/save/key missing", noKey.dump()});
    return inputs;
}

TEST_F(LoaderFuzz, GameAndToolProfiles) {
    const std::string valid = *engine::Files::ReadAllText(testsupport::BinDir() / "config" / "dev.json");
    FreshData();
    // The save is a good one and is written once, so the profile is what varies between the tool's
    // runs.
    Write(io / "save.zub", Encrypted(R"({"BestScore":3})"));
    for (const auto& [name, text] : BadForms(valid, WrongProfiles(), random)) {
        Write(io / "profile.json", text);
        auto game = Game({"--config", (io / "profile.json").string()});
        Check(game, "profile, " + name, false);
        // The two sides must agree: the "headless:" line is missing exactly when the game exits
        // with 1. A refused profile that still played, or an accepted one that printed no such
        // line, fails here.
        EXPECT_EQ(game.out.find("headless:") == std::string::npos, game.exitCode == 1) << name << ": " << game.err;
        for (const char* command : {"decrypt", "stored-encrypt"}) {
            std::vector<std::string> args = {"--config", (io / "profile.json").string(), command, (io / "save.zub").string()};
            // This command takes one more path than decrypt does.
            if (std::string(command) == "stored-encrypt") args.push_back((io / "stored").string());
            Check(Tool(args), std::string("chroma-save ") + command + ", profile " + name, false);
        }
    }
}

}  // namespace
