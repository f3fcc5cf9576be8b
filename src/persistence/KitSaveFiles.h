#pragma once
// Gives the toolbox kit's saved objects (SavedRecordSO) the save files of this layer: the same
// encrypted ".zub" files, atomic replacement and keeping aside as every other saved object.
// Call once at start, before a kit saved object initialises; calling again changes nothing.

namespace Norra::Toolbox {

void InstallKitSaveFiles();

}  // namespace Norra::Toolbox
