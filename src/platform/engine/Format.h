#pragma once
// Composite formatting with numbered places: Format("{0} of {1}", a, b).

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

namespace detail {
template <class T>
std::string ToText(const T& v) {
    if constexpr (std::is_same_v<T, bool>) {
        return v ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(v));
    } else {
        std::ostringstream os;
        os << v;
        return os.str();
    }
}
std::string FormatPlaces(std::string_view format, const std::vector<std::string>& args);
}  // namespace detail

// Replaces "{N}" with the N-th argument; "{{" and "}}" stand for braces; a place with no
// argument is left as written.
template <class... Args>
std::string Format(std::string_view format, const Args&... args) {
    return detail::FormatPlaces(format, {detail::ToText(args)...});
}

}  // namespace engine
