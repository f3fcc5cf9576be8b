#pragma once
// Marks a raw pointer field that does not own what it points at: `NonOwning<Foo*> foo = nullptr;`
// is exactly `Foo* foo`, and says that something else (the asset registry, a scene, a service
// registry, the field's owner) keeps the target alive and ends it. Owning pointers are smart
// pointers, or raw handles of a C library with a comment saying who closes them.

#include <type_traits>

template <class T>
    requires std::is_pointer_v<T>
using NonOwning = T;
