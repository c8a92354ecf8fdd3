// The fuzzers' entry functions for archives, sets of disks, volume labels
// and the trash, with the station they run on and the engine's catalogue
// reader they drive (the engine module itself exports only its entry
// points).
#include "../../engine/ExistingArchive.cpp"
#include "../../engine/ZipFormat.cpp"
#include "../../fuzz/ArchiveFuzzTargets.cpp"
#include "../../fuzz/FuzzStation.cpp"
#include "../../fuzz/PlatformFuzzTargets.cpp"
