// Port: volumes of the drive table: labels, serial numbers, free space,
// media, temporary files.
//
// A removable drive whose medium is missing (its host folder does not
// exist) fails every volume query, as an empty diskette drive does.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace plat {

class Volumes {
 public:
  virtual ~Volumes();

  /// GetVolumeInformation's label of a root ("A:\"); nullopt when the drive
  /// has no readable medium. An unlabelled medium answers "".
  virtual std::optional<std::string> volumeLabel(const std::string& root) = 0;
  /// GetVolumeInformation's volume serial number of a root's medium ("A:\"),
  /// which it keeps until it is formatted again; nullopt when the drive has
  /// no readable medium.
  virtual std::optional<uint32_t> volumeSerial(const std::string& root) = 0;
  /// SetVolumeLabel; an empty label clears it.
  [[nodiscard]] virtual bool setVolumeLabel(const std::string& root, const std::string& label) = 0;
  /// Free bytes on the drive of a root (capped by the drive's Capacity);
  /// nullopt when it cannot be measured.
  virtual std::optional<uint64_t> freeSpace(const std::string& root) = 0;
  /// Total bytes of the medium (Capacity when set); nullopt when unknown.
  virtual std::optional<uint64_t> totalSpace(const std::string& root) = 0;

  /// Points a removable drive at another host folder (a new diskette). An
  /// empty folder leaves the drive without a medium.
  [[nodiscard]] virtual bool changeMedium(char driveLetter, const std::string& hostFolder) = 0;

  /// GetTempPath: the temporary folder, a Windows path ending in '\': $TMPDIR
  /// (else /tmp) when it lies on a drive, else the program folder's hidden
  /// "~TEMP" (created on demand); empty when neither can be had.
  virtual std::string tempPath() = 0;
  /// GetTempFileName: creates a new empty file with a unique name in
  /// `folder`, beginning with `prefix` (first three characters), and answers
  /// its full path; empty on failure. The name also tells which process
  /// made it, so that removeStaleTempFiles can tell a leftover from a file
  /// in use.
  virtual std::string tempFileName(const std::string& folder, const std::string& prefix) = 0;
  /// tempFileName for a caller that knows the names `folder` holds (`held`,
  /// upper-cased as upperLatin does): those are passed over without a
  /// listing of the folder.
  virtual std::string tempFileNameAmong(const std::string& folder, const std::string& prefix,
                                        const std::set<std::string>& held);
  /// Deletes the files in `folder` that tempFileName made for a process that
  /// no longer runs (left behind by a run that was killed); files of live
  /// processes and anything else stay. Answers how many were deleted.
  virtual int removeStaleTempFiles(const std::string& folder) = 0;
  /// The folder of the program file, as a Windows path ending in '\'; when
  /// the program file lies on no drive, the folder the program was started
  /// in (the station's program folder).
  virtual std::string programFolder() = 0;
};

}  // namespace plat
