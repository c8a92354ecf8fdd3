// The guarded deletion of one group of a month's data files (raw data or
// result files): the backup marker and the files' attributes and times
// must show that the group was saved, or the operator is warned and must
// confirm; then the last question and the shell's deletion, into the
// recycle bin when RecycleFlag says so. Every box is journaled.
#pragma once

class TBackFrm;

namespace cleanup {

// PartlyDeleted: what was checked went, but entries that changed or
// appeared meanwhile stayed (the operator has been told which).
enum class GroupOutcome { FolderMissing, NothingFound, Refused, Deleted, PartlyDeleted, Failed };

struct FileGroup;
extern const FileGroup kRawGroup;
extern const FileGroup kResultGroup;

/// Runs the guarded deletion of `group` for the window's WorkMonth (after
/// BeginOperation).
GroupOutcome guardedDeletion(TBackFrm& w, const FileGroup& group);

}  // namespace cleanup
