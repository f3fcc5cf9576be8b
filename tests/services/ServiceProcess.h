#pragma once
// Starts chroma-services for tests and benchmarks: on ephemeral loopback ports, in a data
// folder of its own that reuses one RSA-4096 key made once for all test programs (making a key
// takes seconds).

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestSupport.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Cipher.h"
#include "platform/engine/Config.h"
#include "platform/engine/Files.h"

extern char** environ;

namespace servicetest {

namespace fs = std::filesystem;

inline fs::path Program() { return testsupport::BinDir() / "chroma-services"; }

struct Exit {
    int code = -1;
    std::string out, err;
};

// Runs the program to its end (for commands that end by themselves).
inline Exit RunToEnd(std::vector<std::string> args, const fs::path& scratch) {
    std::string program = Program().string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::string tag = std::to_string(getpid());
    fs::path out = scratch / ("run-" + tag + ".out"), err = scratch / ("run-" + tag + ".err");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    Exit result;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = engine::Files::ReadAllText(out).value_or("");
    result.err = engine::Files::ReadAllText(err).value_or("");
    fs::remove(out);
    fs::remove(err);
    return result;
}

// The folder holding the one key pair the tests share; made on first use (the program locks
// the folder, so test programs running side by side make one key).
inline const fs::path& SharedKeyFolder() {
    static fs::path folder = [] {
        fs::path dir = testsupport::BinDir() / "services-test-keys";
        fs::create_directories(dir);
        Exit made = RunToEnd({"pin", "--data-dir", dir.string()}, dir);
        if (made.code != 0) throw std::runtime_error("chroma-services pin failed: " + made.err);
        return dir;
    }();
    return folder;
}

// Copies the shared key pair into a fresh data folder.
inline void PrepareDataDir(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    for (const char* name : {"report-key.pem", "report-cert.pem", "report-key.pin"})
        fs::copy_file(SharedKeyFolder() / name, dataDir / name, fs::copy_options::overwrite_existing);
    fs::permissions(dataDir / "report-key.pem", fs::perms::owner_read | fs::perms::owner_write);
}

// A running chroma-services; stopped with SIGTERM when the value goes.
class ServiceProcess {
public:
    // Starts the program with `args` (default: --port 0) in `dataDir` and waits for its ports.
    // When it ends instead, Started() is false and ExitCode()/Stderr() tell why.
    explicit ServiceProcess(const fs::path& dataDir, std::vector<std::string> args = {"--port", "0"})
        : errFile_(dataDir.parent_path() / (dataDir.filename().string() + ".stderr")) {
        std::string program = Program().string();
        args.insert(args.begin(), {program, "--data-dir", dataDir.string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        int pipeFds[2];
        if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int rc = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(pipeFds[1]);
        out_ = pipeFds[0];
        if (rc != 0) throw std::runtime_error("cannot start " + program);
        ReadPorts();
    }
    ~ServiceProcess() {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGTERM);
            Wait();
        }
        if (out_ >= 0) close(out_);
    }
    ServiceProcess(const ServiceProcess&) = delete;
    ServiceProcess& operator=(const ServiceProcess&) = delete;

    bool Started() const { return http > 0; }
    void Signal(int sig) { kill(pid_, sig); }
    // Waits for the end; the exit code, or -signal when a signal ended it.
    int Wait() {
        if (!ended_) {
            int status = 0;
            waitpid(pid_, &status, 0);
            ended_ = true;
            code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
        }
        return code_;
    }
    std::string Stderr() const { return engine::Files::ReadAllText(errFile_).value_or(""); }
    const std::string& FirstLine() const { return line_; }

    int http = 0, https = 0, ntp = 0;

private:
    void ReadPorts() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        char c;
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, 200) <= 0) continue;
            ssize_t n = read(out_, &c, 1);
            if (n <= 0) break;  // ended before listening
            if (c == '\n') {
                auto json = nlohmann::json::parse(line_, nullptr, false);
                if (json.is_object()) {
                    http = json.value("http", 0), https = json.value("https", 0), ntp = json.value("ntp", 0);
                }
                return;
            }
            line_ += c;
        }
        Wait();
    }

    pid_t pid_ = 0;
    int out_ = -1;
    fs::path errFile_;
    std::string line_;
    bool ended_ = false;
    int code_ = -1;
};

// Encrypts a report's JSON the way the game does: AES-CBC with the profile's report key and
// vector, as Base64.
inline std::string EncryptReport(const std::string& json, std::string key = {}) {
    std::string vector;
    {
        // The clients of a test call this from several threads at once.
        static std::mutex loading;
        std::lock_guard lock(loading);
        if (engine::Config::GetString("/report/key").empty())
            engine::Config::Load(testsupport::BinDir() / "config" / "dev.json");
        if (key.empty()) key = engine::Config::GetString("/report/key");
        vector = engine::Config::GetString("/report/vector");
    }
    crypto::Bytes iv;
    for (size_t i = 0; i + 1 < vector.size(); i += 2) iv.push_back(static_cast<std::uint8_t>(std::stoi(vector.substr(i, 2), nullptr, 16)));
    return crypto::Base64Encode(crypto::AesCbcEncrypt(crypto::AsBytes(key), iv, crypto::AsBytes(json)));
}

// A report body with the members the game writes.
inline std::string ReportJson(const std::string& id, const std::string& user = "user-1", bool vpn = false,
                              bool cheat = false, const std::string& country = "DE") {
    nlohmann::ordered_json j = {{"eventValidationId", id}, {"userKeyId", user},     {"deviceKeyId", "device-1"},
                                {"offerKeyId", "offer-7"}, {"eventType", "score"},  {"eventValue", 500},
                                {"revenue", 0.0},          {"extraValue", ""},      {"country", country},
                                {"adSource", ""},          {"adType", ""},          {"adUnitId", ""},
                                {"currency", ""},          {"platform", "Android"}, {"eventSource", "plumo"},
                                {"isTest", false},         {"isVpn", vpn},          {"isCheat", cheat}};
    return j.dump();
}

}  // namespace servicetest
