/*
 * Checks a map that is saved as two parallel arrays, one of keys and one of values. Writing builds
 * the arrays from the map and reading rebuilds the map from them, so the tests compare both the
 * text and the map after a round trip. The rest covers arrays that do not pair up and ordinary map
 * operations.
 */
#include <gtest/gtest.h>

#include <map>

#include "toolbox/saving/SerializableDictionary.h"

namespace {

using Norra::Toolbox::SerializableDictionary;
using Norra::Toolbox::SerializableDictionaryStorage;

struct Progress {
    int level = 0;
    std::vector<int> marks;
    bool operator==(const Progress&) const = default;
    CHROMA_RECORD(Progress, level, marks)
};

struct InventoryData {
    SerializableDictionary<int, int> resources;
    CHROMA_RECORD(InventoryData, resources)
};

TEST(SerializableDictionary, WritesParallelArraysInInsertionOrderAndReadsBackAnEqualMap) {
    InventoryData inventory;
    // Key 3 goes in before key 1, so sorted output would show up as a different text.
    inventory.resources[3] = 30;
    inventory.resources[1] = 10;
    std::string text = records::ToJson(inventory);
    EXPECT_EQ(text, R"({"resources":{"m_keys":[3,1],"m_values":[30,10]}})");
    // The arrays exist only for the transfer: they are empty again after writing here, and after a
    // successful read below.
    EXPECT_FALSE(inventory.resources.m_keys.has_value());

    auto back = records::FromJson<InventoryData>(text);
    EXPECT_EQ(back.resources, inventory.resources);
    EXPECT_EQ(back.resources.At(3), 30);
    EXPECT_FALSE(back.resources.m_keys.has_value());
    EXPECT_FALSE(back.resources.m_values.has_value());
    EXPECT_EQ(records::ToJson(back), text);
}

using ProgressMap = SerializableDictionary<std::string, Progress, SerializableDictionaryStorage<Progress>>;

TEST(SerializableDictionary, WrappedValuesAreObjectsWithOneDataKey) {
    ProgressMap progresses;
    progresses["b"] = {2, {1, 2}};
    progresses["a"] = {1, {}};
    std::string text = records::ToJson(progresses);
    EXPECT_EQ(text, R"({"m_keys":["b","a"],"m_values":[{"data":{"level":2,"marks":[1,2]}},{"data":{"level":1,"marks":[]}}]})");
    EXPECT_EQ(records::FromJson<ProgressMap>(text), progresses);
}

using IntMap = SerializableDictionary<int, int>;

TEST(SerializableDictionary, ArraysOfDifferentLengthsAreIgnored) {
    auto read = records::FromJson<IntMap>(R"({"m_keys":[1,2],"m_values":[5]})");
    EXPECT_EQ(read.Count(), 0);
    // Two keys and one value cannot be paired, so the map stays empty, but the arrays that were
    // read are kept and can still be inspected.
    EXPECT_EQ(read.m_keys->size(), 2u);
    EXPECT_EQ(records::FromJson<IntMap>(R"({"m_keys":[1]})").Count(), 0);

    auto duplicates = records::FromJson<IntMap>(R"({"m_keys":[1,2,1],"m_values":[5,6,7]})");
    EXPECT_EQ(duplicates.Count(), 2);
    // Pairs are applied in order, so for key 1 the later 7 replaces the 5, and two entries remain.
    EXPECT_EQ(duplicates.At(1), 7);
}

TEST(SerializableDictionary, BehavesAsAMap) {
    // A std::map hands over its entries sorted, as 1, 2. Adding 5 and removing 1 leaves the 2, 5
    // expected below.
    SerializableDictionary<int, int> dict(std::map<int, int>{{2, 20}, {1, 10}});
    EXPECT_EQ(dict.Count(), 2);
    EXPECT_THROW(dict.Add(1, 11), std::invalid_argument);
    dict.Add(5, 50);
    EXPECT_TRUE(dict.Remove(1));
    EXPECT_FALSE(dict.Remove(1));
    int value = 0;
    EXPECT_FALSE(dict.TryGetValue(1, value));
    EXPECT_TRUE(dict.TryGetValue(5, value));
    EXPECT_EQ(value, 50);
    EXPECT_THROW(dict.At(9), std::out_of_range);
    std::vector<int> keys;
    for (const auto& [key, v] : dict) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<int>{2, 5}));

    SerializableDictionary<int, int> copy;
    // Key 7 must be gone after CopyFrom, which replaces the content and does not merge.
    copy[7] = 1;
    copy.CopyFrom(dict);
    EXPECT_EQ(copy, dict);
}

}  // namespace
