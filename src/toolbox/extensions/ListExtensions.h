#pragma once
// Shuffles and random picks over lists and arrays (one implementation for both), and joining
// whole numbers.

#include <algorithm>
#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Random.h"

namespace Norra::Toolbox::Extensions {

namespace detail {
// For each index i from 0 upward, swaps element i with one at a random index in [i, count).
template <class T>
void ShuffleInPlace(std::span<T> items) {
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i) std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(engine::Random::Range(i, count))]);
}
template <class T>
const T& RandomItem(std::span<const T> items) {
    if (items.empty()) throw std::out_of_range("a random element of an empty collection");
    return items[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(items.size())))];
}
}  // namespace detail

class ListExtensions {
public:
    // Shuffles in place and returns the same list.
    template <class T>
    static std::vector<T>& Shuffle(std::vector<T>& list) {
        detail::ShuffleInPlace(std::span<T>(list));
        return list;
    }
    // A shuffled copy; `list` is unchanged.
    template <class T>
    static std::vector<T> ShuffleNew(const std::vector<T>& list) {
        std::vector<T> copy = list;
        return std::move(Shuffle(copy));
    }
    // A uniformly drawn element; std::out_of_range for an empty list.
    template <class T>
    static const T& GetRandom(const std::vector<T>& list) {
        return detail::RandomItem(std::span<const T>(list));
    }
    // Shuffles `list` in place, then returns its first `takeCount` elements (all, if fewer).
    template <class T>
    static std::vector<T> GetRandomRange(std::vector<T>& list, int takeCount) {
        Shuffle(list);
        const size_t n = std::min(list.size(), static_cast<size_t>(std::max(0, takeCount)));
        return std::vector<T>(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(n));
    }
    // The numbers joined with `separator`.
    static std::string GetAsString(const std::vector<int>& values, std::string_view separator) {
        std::string out;
        for (size_t i = 0; i < values.size(); ++i) {
            if (i) out += separator;
            out += std::to_string(values[i]);
        }
        return out;
    }
};

class ArrayExtensions {
public:
    template <class T, size_t N>
    static std::array<T, N>& Shuffle(std::array<T, N>& array) {
        detail::ShuffleInPlace(std::span<T>(array));
        return array;
    }
    template <class T, size_t N>
    static std::array<T, N> ShuffleNew(const std::array<T, N>& array) {
        std::array<T, N> copy = array;
        return Shuffle(copy);
    }
    template <class T, size_t N>
    static const T& GetRandom(const std::array<T, N>& array) {
        return detail::RandomItem(std::span<const T>(array));
    }
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
// The same helpers; the joining one is named GetListAsString here.
class ListExtensions : public Norra::Toolbox::Extensions::ListExtensions {
public:
    static std::string GetListAsString(const std::vector<int>& values, std::string_view separator) {
        return GetAsString(values, separator);
    }
};
using ArrayExtensions = Norra::Toolbox::Extensions::ArrayExtensions;
}  // namespace zub::toolbox::Extension
