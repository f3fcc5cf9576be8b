// A stored-asset file: the file cipher, then the binary fields it holds.
#include "FuzzSupport.h"
#include "persistence/StoredFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const auto file = fuzzing::Scratch() / "asset.dat";
    fuzzing::WriteFile(file, fuzzing::Text(data, size));
    try {
        Norra::Toolbox::StoredFile::Load(file.string(), (fuzzing::Scratch() / "asset.tmp").string(), "Asset",
                                         [](Norra::Toolbox::BinaryReader& reader) {
                                             (void)reader.Read<int>();
                                             (void)reader.ReadString();
                                             (void)reader.Read<float>();
                                             (void)reader.ReadString();
                                         });
    } catch (const std::exception&) {
        // A reader that finds less than it expects throws to its caller, which resets the asset.
    }
    fuzzing::ClearScratch();
    return 0;
}
