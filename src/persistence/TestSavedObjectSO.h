#pragma once
// The kit's example of a saved object.

#include <string>
#include <vector>

#include "persistence/SavedObjectBaseSO.h"
#include "platform/json/Record.h"

namespace Norra::Toolbox {

struct TestSavedObjectData {
    int id = 4;
    bool isTest = true;
    std::vector<std::string> list{"asd", "qwe"};
    CHROMA_RECORD(TestSavedObjectData, id, isTest, list)
};

class TestSavedObjectSO : public SavedObjectBaseSO<TestSavedObjectData> {
public:
    // Logs the id, the number of strings and the test flag.
    void GetValues();
    // Random values: an id in [11, 41), a fair coin for isTest, 3 to 5 random strings.
    void SetValues();
};

}  // namespace Norra::Toolbox
