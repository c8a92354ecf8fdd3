// What a guarded deletion removes, for the register: taken of the checked
// files before the shell runs (each with the copies that vouch for it at
// that moment: the answer to "why was this deleted?"), recorded afterwards
// for those that are gone.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "register/RegisterFacts.h"

class TBackFrm;
struct CheckedFiles;

class DeletionRecord {
 public:
  /// What is deleted: the month's files (named from the month folder on,
  /// vouched for file by file) or its intermediate archive of that half
  /// (named from the intermediate folder on, vouched for by the copies it
  /// was carried on to).
  enum class Of { MonthFiles, MonthArchive };

  /// Takes the checked files (folders and links aside) of WorkMonth's group.
  DeletionRecord(TBackFrm& w, bool results, std::string command, const CheckedFiles& checked,
                 Of what = Of::MonthFiles);
  /// Records, in the command's register facts, the files that are gone now.
  void recordGone();

 private:
  TBackFrm& w_;
  reg::DeletionFacts facts_;
  std::vector<std::string> paths_;  // beside facts_.files
  std::vector<std::pair<size_t, int64_t>> removable_;  // a file, and a copy that is that file
};
