#pragma once
// Runs the game program as a player or a script starts it: with no display, its own home and
// data folders under a temporary folder, and its output kept.

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/engine/Files.h"

namespace gametest {

struct Result {
    int exitCode = -1;
    std::string out, err;
};

class GameProcess {
public:
    testsupport::TempDir io;

    std::filesystem::path Write(const std::string& name, const std::string& text) {
        std::ofstream(io / name, std::ios::binary) << text;
        return io / name;
    }
    // The program with `--data-dir <io>/data` and `args`, to its end.
    Result Game(std::vector<std::string> args) {
        const std::string program = (testsupport::BinDir() / "chroma-climb").string();
        args.insert(args.begin(), {program, "--data-dir", (io / "data").string()});
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env{"HOME=" + io.Path().string(), "XDG_DATA_HOME=" + (io / "xdg").string()};
        std::vector<char*> envp;
        for (auto& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, (io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, (io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        pid_t pid = 0;
        Result result;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = engine::Files::ReadAllText(io / "stdout").value_or("");
        result.err = engine::Files::ReadAllText(io / "stderr").value_or("");
        return result;
    }
};

}  // namespace gametest
