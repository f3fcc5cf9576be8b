/*
 * Holds the one opener of the process and sends each open request through it.
 */
#include "toolbox/saving/SavedRecordFile.h"

#include <stdexcept>

namespace Norra::Toolbox {

namespace {
// A function-local static is built on first use, so an opener can be installed even during static
// initialisation.
SavedRecordFileOpener& Opener() {
    static SavedRecordFileOpener opener;
    return opener;
}
}  // namespace

void SetSavedRecordFileOpener(SavedRecordFileOpener opener) { Opener() = std::move(opener); }

bool HasSavedRecordFileOpener() { return static_cast<bool>(Opener()); }

std::unique_ptr<SavedRecordFile> OpenSavedRecordFile(const std::string& assetName) {
    if (!Opener()) throw std::logic_error("No save layer is installed for the saved object " + assetName);
    return Opener()(assetName);
}

}  // namespace Norra::Toolbox
