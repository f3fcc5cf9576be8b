/*
 * Writes each new session count straight through to the save.
 */
#include "startup/startupoperations/SessionData.h"

namespace startup {

void SessionData::SetSessionCount(int count) {
    SavedData().sessionCount = count;
    SaveManual();
}

}  // namespace startup
