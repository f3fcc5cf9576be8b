#pragma once
// A save layer in memory for tests of the kit's saved objects: texts by asset name, what was
// kept aside, and how often each file was written.
//
//   auto& files = Norra::Toolbox::MemorySavedRecordFiles::Install();
//   files.texts["Inventory"] = "{broken";    // a damaged save
//   inventory->Init();                       // kept aside, defaults written
//   EXPECT_EQ(files.keptAside.size(), 1u);

#include <map>
#include <string>
#include <vector>

namespace Norra::Toolbox {

class MemorySavedRecordFiles {
public:
    std::map<std::string, std::string> texts;   // asset name -> JSON text
    std::map<std::string, int> writes;          // asset name -> writes so far
    std::vector<std::string> keptAside;         // "<asset name>: <why>", in order
    std::vector<std::string> refused;           // "<asset name>: <why>", in order

    // Makes a new, empty store the installed opener and returns it (valid until the next Install).
    static MemorySavedRecordFiles& Install();
};

}  // namespace Norra::Toolbox
