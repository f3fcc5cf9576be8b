#pragma once
// Conversion helpers of the kit; FirstCharToUpper is the one of StringExtensions.

#include "toolbox/extensions/StringExtensions.h"

namespace Norra::Toolbox::Extensions {

class Converter {
public:
    static constexpr auto FirstCharToUpper = &StringExtensions::FirstCharToUpper;
};

}  // namespace Norra::Toolbox::Extensions

namespace zub::toolbox::Extension {
using Converter = Norra::Toolbox::Extensions::Converter;
}  // namespace zub::toolbox::Extension
