#pragma once
// Copies of serialisable records.

#include <type_traits>

namespace Norra::Toolbox::Extensions {

class ObjectExtensions {
public:
    // A complete copy of a record that shares nothing with `other`: records hold their lists,
    // arrays and nested records by value, so the copy owns its own.
    template <class T>
        requires std::is_copy_constructible_v<T>
    static T DeepCopy(const T& other) {
        return T(other);
    }
};

}  // namespace Norra::Toolbox::Extensions
