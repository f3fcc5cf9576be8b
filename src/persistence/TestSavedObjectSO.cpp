/*
 * Logs the live record or fills it with random values in memory; SaveManual is what writes them.
 * Both methods throw when Init has not run.
 */
#include "persistence/TestSavedObjectSO.h"

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "toolbox/extensions/StringExtension.h"

namespace Norra::Toolbox {

void TestSavedObjectSO::GetValues() {
    const TestSavedObjectData& data = SavedData();
    engine::Log::Info(engine::Format("The object (ID:{0} ", data.id) +
                      engine::Format("has {0} elements. ", data.list.size()) +
                      engine::Format("Test status: {0})", data.isTest));
}

void TestSavedObjectSO::SetValues() {
    TestSavedObjectData& data = SavedData();
    data.id = engine::Random::Range(11, 41);
    data.isTest = engine::Random::Range(0, 2) == 0;
    data.list.clear();
    // The limit is drawn anew on each pass: below 3 strings the loop goes on, at 5 it ends.
    while (static_cast<int>(data.list.size()) < engine::Random::Range(3, 6))
        data.list.push_back(Extensions::StringExtension::RandomCryptoString(engine::Random::Range(3, 6)));
}

}  // namespace Norra::Toolbox
