// An input script (--input-script FILE).
#include "FuzzSupport.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto script = input::InputScript::Parse(fuzzing::Text(data, size), &error);
    // The steps are touched only when Parse gave a script, since a refused text leaves nothing to
    // dereference.
    if (script) (void)script->Steps().size();
    return 0;
}
