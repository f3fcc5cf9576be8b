#pragma once
// A parameterless callback of the ad layer; it may be absent.

#include <functional>

namespace ads {

using AdAction = std::function<void()>;

}  // namespace ads
