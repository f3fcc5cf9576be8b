/*
 * Turns an exception caught during Response::Invoke into an error line, naming the target's name
 * and type when there is one; code-added listeners pass null.
 */
#include "platform/engine/Response.h"

#include "platform/engine/TypeName.h"

namespace engine::detail {

void LogResponseException(const Object* target, const char* what) {
    if (target)
        Log::Error(Format("Exception in a response call on '{0}' ({1}): {2}", target->Name(), TypeNameOf(*target), what));
    else
        Log::Error(Format("Exception in a response call: {0}", what));
}

}  // namespace engine::detail
