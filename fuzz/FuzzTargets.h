// Fuzz entry functions for the readers of outside bytes (settings files,
// the drive table, the answers script, record files, archives and the sets
// of disks they span, volume labels, the trash's info files, attributes
// kept in extended attributes), shared by the
// libFuzzer programs (fuzz/FuzzMain.cpp, one per row of kFuzzTargets) and
// by test_fuzzreplay, which feeds them every input kept in fuzz/corpus/.
//
// Each function takes one input and answers 0. A broken rule of the reader
// (a value that is not UTF-8, a count that disagrees with the file size, a
// record read past the end) throws FuzzCheckFailed: uncaught in the fuzzer,
// so libFuzzer stops on it as on any crash; reported as a failure by the
// replay. Sanitizer reports and hangs are found by the fuzzer itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace fuzz {

struct FuzzCheckFailed : std::logic_error {
  using std::logic_error::logic_error;
};

/// Throws FuzzCheckFailed(what) unless ok.
inline void check(bool ok, const std::string& what) {
  if (!ok) throw FuzzCheckFailed(what);
}

/// TALVERO.INI / AE_STN.INI bytes: parsing, the program's own keys read as
/// strings, integers and booleans, and the integer parser on the bytes.
int fuzzIniFile(const uint8_t* data, size_t size);

/// DRIVES.INI bytes: the drive table parsed and a working folder mapped
/// through it. The process's own drive table is left alone.
int fuzzDrivesIni(const uint8_t* data, size_t size);

/// An answers script of the headless driver, read to its end.
int fuzzAnswerScript(const uint8_t* data, size_t size);

/// A record file (".TL?", ".CR?") on a drive of its own: opened, counted,
/// read at its edges, judged empty or not.
int fuzzRecordFile(const uint8_t* data, size_t size);

/// An archive the engine is to update: its catalogue as the engine reads
/// it, and the length of every local record it would copy.
int fuzzEngineArchive(const uint8_t* data, size_t size);

/// An archive updated as "talvero-zip add" updates it: a new file added
/// through the component and the engine module. A refused update leaves
/// the archive byte for byte; an accepted one carries every old entry over
/// unchanged in its place, the new file after them, every entry inflating
/// to its CRC-32 and size, as a reader sharing no code with the engine
/// (IndependentZipReader.h) reads the old archive and the new.
int fuzzEngineUpdate(const uint8_t* data, size_t size);

/// The update of fuzzEngineUpdate, its checks included: the archive as the
/// update left it, and whether the update was accepted.
struct ArchiveUpdate {
  bool accepted = false;
  std::string archive;
};
ArchiveUpdate updateArchive(const uint8_t* data, size_t size);

/// A multi-volume set on diskettes (the disks' files one after another,
/// separated by a line "--next disk--"), catalogued by the component with
/// every disk prompt answered by inserting the disk asked for.
int fuzzSpanCatalogue(const uint8_t* data, size_t size);

/// An archive copied as a multi-volume set onto diskettes: the first byte
/// sets the first disk's room, the rest is the archive. A set written
/// without a failure must read back with the archive's entries.
int fuzzSpanSource(const uint8_t* data, size_t size);

/// The volume label file of a diskette: the label read, its set-disk
/// number, and the label written back and read again.
int fuzzVolumeLabel(const uint8_t* data, size_t size);

/// A file moved to the trash: its name, then after a NUL the names already
/// taken in the trash, one a line. The info file written must read back,
/// as a desktop's trash reads it, to the original place; restoring puts the
/// file back.
int fuzzTrash(const uint8_t* data, size_t size);

/// A file's user.DOSATTRIB and user.talvero.saved values (the first byte
/// is the length of the first): each parsed value formats back to itself,
/// and however the values read, the file written afterwards reports
/// ARCHIVE and its saved mark no longer holds.
int fuzzDosAttributes(const uint8_t* data, size_t size);

using FuzzEntry = int (*)(const uint8_t* data, size_t size);

struct FuzzTarget {
  const char* name;  // the corpus folder fuzz/corpus/<name> and the program <name>_fuzzer
  FuzzEntry entry;
};

inline constexpr FuzzTarget kFuzzTargets[] = {
    {"ini_file", fuzzIniFile},
    {"drives_ini", fuzzDrivesIni},
    {"answer_script", fuzzAnswerScript},
    {"record_file", fuzzRecordFile},
    {"engine_archive", fuzzEngineArchive},
    {"engine_update", fuzzEngineUpdate},
    {"span_catalogue", fuzzSpanCatalogue},
    {"span_source", fuzzSpanSource},
    {"volume_label", fuzzVolumeLabel},
    {"trash", fuzzTrash},
    {"dos_attributes", fuzzDosAttributes},
};

}  // namespace fuzz
