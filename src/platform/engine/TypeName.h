#pragma once
// Readable, namespace-qualified type names for logs and messages ("Norra::Toolbox::Foo").

#include <string>
#include <typeinfo>

namespace engine {

std::string Demangle(const char* mangled);

template <class T>
std::string TypeNameOf() {
    return Demangle(typeid(T).name());
}
template <class T>
std::string TypeNameOf(const T& value) {
    return Demangle(typeid(value).name());
}

}  // namespace engine
