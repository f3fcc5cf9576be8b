/*
 * Opens a shared library and looks up the listed calls in order, stopping at the first one
 * missing.
 */
#include "platform/engine/DynamicLibrary.h"

#include <dlfcn.h>

namespace engine::DynamicLibrary {

bool Load(const char* soname, std::initializer_list<Call> calls, std::string& why) {
    // RTLD_NOW resolves the library's functions here, so an unresolved one fails the load and not
    // a later call.
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* error = dlerror();
        why = error ? error : std::string("cannot load ") + soname;
        return false;
    }
    for (const auto& [name, slot] : calls) {
        *slot = dlsym(library, name);  // searches the library and those it depends on
        if (!*slot) {
            // Slots filled before this one keep their addresses, so a false result can leave the
            // list half filled.
            why = std::string(soname) + " lacks " + name;
            return false;
        }
    }
    return true;
}

}  // namespace engine::DynamicLibrary
