// A settings profile (--config FILE), loaded and read the way the program reads its settings.
#include "FuzzSupport.h"
#include "platform/engine/Config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const auto file = fuzzing::Scratch() / "profile.json";
    fuzzing::WriteFile(file, fuzzing::Text(data, size));
    if (engine::Config::Load(file)) {
        // Each pointer is read as a string, an int and a double, whatever its value's type. In
        // JSON Pointer ~1 stands for a slash and ~0 for a tilde, so "/a~1b/~0c" looks for "~c"
        // inside "a/b".
        for (const char* pointer : {"/save/key", "/internet/ntpServers", "/rewards/reportEndpoint", "/sdk/adMediation/fill",
                                    "/report/key", "/pinning/publicKey", "/a~1b/~0c", "/"}) {
            (void)engine::Config::Find(pointer);
            (void)engine::Config::GetString(pointer, "fallback");
            (void)engine::Config::Get<int>(pointer, 0);
            (void)engine::Config::Get<double>(pointer, 0);
        }
    }
    return 0;
}
