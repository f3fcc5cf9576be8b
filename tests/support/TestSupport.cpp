#include "TestSupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <stdexcept>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"

extern char** environ;

namespace testsupport {

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "chroma-tmp-XXXXXX").string();
    // mkdtemp replaces the X characters in the string itself, so it needs a writable buffer, and
    // the path is taken from it only afterwards.
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create a temporary folder");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The overload with an error code keeps a failed removal from throwing out of a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path BinDir() { return engine::Files::ExecutableDir(); }

ProgramResult RunProgram(const std::string& name, std::vector<std::string> args, const std::string& input,
                         const std::filesystem::path& io) {
    std::ofstream(io / "stdin", std::ios::binary | std::ios::trunc) << input;
    std::string program = (BinDir() / name).string();
    args.insert(args.begin(), program);
    std::vector<char*> argv;
    // These pointers lead into the strings of args, so args must not change from here until the
    // spawn. The null pointer marks the end of the list.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // With files in place of pipes, a program that writes a lot can't block on a full pipe while
    // the parent waits.
    posix_spawn_file_actions_addopen(&actions, 0, (io / "stdin").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (io / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, (io / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProgramResult result;
    // If the spawn fails, the result keeps its exit code of -1 and signal of 0.
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
        if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = engine::Files::ReadAllText(io / "stdout").value_or("");
    result.err = engine::Files::ReadAllText(io / "stderr").value_or("");
    return result;
}

FakeBrowser::FakeBrowser(bool opens) {
    // The opener keeps a pointer to this object, so it must live as long as the world may open
    // addresses.
    engine::Application::SetUrlOpener([this, opens](const std::string& url, engine::Application::UrlOpened done) {
        opened.push_back(url);
        if (done) done(opens);
    });
}

bool LibraryMapped(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    // Searches the whole line, so a match in a folder name counts as well.
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

}  // namespace testsupport
