/*
 * Extracts an archive into a folder and prints what became of each entry. parse separates the two
 * paths from the --existing choice, windowsPathOf translates both paths, and ExtractArchive does
 * the work, asking back through a callback about existing files. The result's entries are then
 * turned into lines by way of outcomeWord. checkExtractArguments shares parse, so the early check
 * and the command accept the same words.
 */
#include "ExtractCommand.h"

#include <algorithm>
#include <iostream>

#include "platform/WinPath.h"
#include "zip/Zip.h"
#include "zip/ZipExtract.h"

namespace {

struct ExtractArguments {
  std::string archive;
  std::string destination;
  // Without --existing, a differing file that is already there stays.
  TExistingChoice existing = TExistingChoice::Keep;
};

plat::Expected<ExtractArguments> parse(const std::vector<std::string>& words) {
  ExtractArguments out;
  std::vector<std::string> paths;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--existing") {
      if (i + 1 >= words.size()) return plat::failure("--existing needs a value");
      const std::string& value = words[++i];
      if (value == "keep") out.existing = TExistingChoice::Keep;
      else if (value == "replace") out.existing = TExistingChoice::Replace;
      else if (value == "both") out.existing = TExistingChoice::KeepBoth;
      else return plat::failure("--existing: keep, replace or both, not " + value);
    } else {
      // Every other word counts as a path, so a mistyped option is caught only by the count below.
      paths.push_back(words[i]);
    }
  }
  if (paths.size() != 2) return plat::failure("extract: wrong number of arguments");
  out.archive = paths[0];
  out.destination = paths[1];
  return out;
}

const char* outcomeWord(TExtractOutcome outcome) {
  switch (outcome) {
    case TExtractOutcome::Restored: return "RESTORED";
    case TExtractOutcome::Identical: return "IDENTICAL";
    case TExtractOutcome::Kept: return "KEPT";
    // Leaves the switch for the final return, which also covers a value outside the enumeration.
    case TExtractOutcome::Failed: break;
  }
  return "FAILED";
}

}  // namespace

plat::Status checkExtractArguments(const std::vector<std::string>& arguments) {
  auto parsed = parse(arguments);
  if (!parsed.ok()) return parsed.error();
  return {};
}

int extractCommand(const std::vector<std::string>& arguments, const PrintLine& printLine) {
  const auto parsed = parse(arguments);
  if (!parsed.ok()) {
    std::cerr << "talvero-zip: " << parsed.error().message << "\n";
    return 2;
  }
  const ExtractArguments& args = *parsed;
  const std::string archive = windowsPathOf(args.archive);
  const std::string destination = windowsPathOf(args.destination);
  // Pairs each path with the word as typed, because the translated path is empty exactly when the
  // message is needed.
  for (const auto& [given, path] : {std::pair{args.archive, archive}, std::pair{args.destination, destination}})
    if (path.empty()) {
      std::cerr << "talvero-zip: " << given << " lies on no drive of the drive table\n";
      return 2;
    }
  try {
    TZip zip;
    zip.OpenExistingArchive(archive);
    TExtractOptions options;
    // Gives the same answer for every existing file. args is captured by reference and outlives
    // the extraction.
    options.OnExisting = [&](const TExistingFile&) { return args.existing; };
    const TExtractResult result = ExtractArchive(zip, destination, options);
    const std::string root = plat::includeTrailingBackslash(plat::excludeTrailingBackslash(destination));
    for (const TExtractedEntry& entry : result.Entries) {
      std::vector<std::string> fields{outcomeWord(entry.Outcome), entry.FileName};
      if (entry.Outcome == TExtractOutcome::Failed) fields.push_back(entry.Reason);
      // Beside an existing file: the name it took.
      std::string placed = entry.Path.substr(std::min(entry.Path.size(), root.size()));
      // An entry A.RE1 placed as A.~1 gets A.~1 as its third field; one that kept its name gets
      // none, nor does a folder.
      if (entry.Outcome == TExtractOutcome::Restored && !entry.Folder && placed != entry.FileName)
        fields.push_back(placed);
      printLine(fields);
    }
    if (result.Cancelled) printLine({"CANCELLED"});
    return result.allRestored() ? 0 : 1;
  } catch (const std::exception& e) {
    printLine({"ERROR", e.what()});
    return 1;
  }
}
