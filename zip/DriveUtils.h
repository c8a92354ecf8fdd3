// Drive and path utilities of the archive component: small path operations,
// free space, volume labels, set-disk numbers ("PKBACK# nnn"), the
// insert-disk prompt, the temporary folder and files, window centring.
//
// Paths are Windows paths of the drive table. The functions keep no state;
// everything they learn about disks comes from plat::volumes(), boxes go
// through plat::ui() and are not journaled.
#pragma once

#include <cstdint>
#include <string>

#include "platform/Ui.h"

/// Label prefix of a disk of a multi-volume set ("PKBACK# " + three digits).
inline constexpr const char* kSpanLabelPrefix = "PKBACK# ";

/// The text with a backslash appended unless it ends in one; "" stays "".
std::string AddBackslash(const std::string& Text);
/// Every "/" replaced by "\".
std::string SlashesToBackslashes(const std::string& Text);
/// The mask unchanged when it is longer than two characters and starts with
/// a backslash or has a colon second; otherwise AddBackslash(Base) + Mask.
std::string ExpandSpec(const std::string& Base, const std::string& Mask);
/// Free bytes on the drive root at the start of Path ("A:\..."); 0 when the
/// path has no drive root or the space cannot be measured; capped at
/// 2147483647 (a larger disk is reported as that much, never wrapped).
int32_t FreeDiskSpace(const std::string& Path);
/// Volume label of a drive ("A:" or "A:\"); false when the drive has no
/// readable medium (Label is then empty).
bool VolumeLabelOf(const std::string& Drive, std::string& Label);
/// The set-disk number of the removable disk holding the existing file Path
/// (1 for "PKBACK# 001"); 0 when the file is missing, the drive is not
/// removable, the label cannot be read or is not a set label.
int32_t SpanDiskNumber(const std::string& Path);
/// Prompts until disk Number of a set holds Path; false when the operator
/// cancels.
[[nodiscard]] bool AskForDisk(const std::string& Path, int32_t Number);
/// The temporary folder (ending in "\"); the program's folder when the
/// platform has none.
std::string TempFolder();
/// Creates a new empty file with the prefix "zzz" in TempFolder and answers
/// its path; empty on failure.
std::string MakeTempFile();
/// Moves the window (its outer frame) to the centre of the desktop work
/// area, keeping its size.
void CenterOnWorkArea(plat::Rect& Window);
