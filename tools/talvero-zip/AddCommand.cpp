/*
 * Carries out the add command: parse sorts the words into archive, masks and options,
 * windowsPathOf translates the archive's path, and TZip does the adding. checkAddArguments runs
 * the same parse and drops the result, so a caller can refuse bad words early; addCommand parses
 * again for itself. Usage errors go to the error stream with status 2, while an exception from the
 * component becomes an ERROR line with status 1.
 */
#include "AddCommand.h"

#include <iostream>

#include "platform/Ports.h"
#include "zip/Zip.h"

namespace {

struct AddArguments {
  std::string archive;
  std::vector<std::string> masks;
  unsigned options = 0x26;
};

plat::Expected<AddArguments> parse(const std::vector<std::string>& words) {
  AddArguments out;
  for (size_t i = 0; i < words.size(); ++i) {
    if (words[i] == "--options") {
      if (i + 1 >= words.size()) return plat::failure("--options needs a value");
      try {
        size_t used = 0;
        out.options = std::stoul(words[++i], &used, 0);
        // used is the number of characters read: "0x26z" stops after 4 of 5 and is refused. The
        // throw joins stoul's own errors in the handler below.
        if (used != words[i].size() || out.options > 0xFF) throw std::out_of_range("options");
      } catch (const std::exception&) {
        return plat::failure("--options: not an option set (0..255): " + words[i]);
      }
    } else if (out.archive.empty()) {
      // The first free word is the archive; later ones are masks, wherever --options stands.
      out.archive = words[i];
    } else {
      out.masks.push_back(words[i]);
    }
  }
  if (out.archive.empty() || out.masks.empty()) return plat::failure("add: wrong number of arguments");
  return out;
}

}  // namespace

std::string windowsPathOf(const std::string& argument) {
  if (argument.empty() || argument[0] != '/') return argument;
  return plat::fs().windowsPath(argument);
}

plat::Status checkAddArguments(const std::vector<std::string>& arguments) {
  auto parsed = parse(arguments);
  if (!parsed.ok()) return parsed.error();
  return {};
}

int addCommand(const std::vector<std::string>& arguments, const PrintLine& printLine) {
  const auto parsed = parse(arguments);
  if (!parsed.ok()) {
    std::cerr << "talvero-zip: " << parsed.error().message << "\n";
    return 2;
  }
  const AddArguments& args = *parsed;
  const std::string archive = windowsPathOf(args.archive);
  if (archive.empty()) {
    std::cerr << "talvero-zip: " << args.archive << " lies on no drive of the drive table\n";
    return 2;
  }
  try {
    TZip zip;
    zip.ShowProgressDialog = false;
    // Loses nothing, since parse refuses values above 0xFF.
    zip.AddOptions = static_cast<uint8_t>(args.options);
    zip.SetZipFileName(archive);
    zip.FileSpecs = args.masks;
    const int32_t added = zip.Add();
    printLine({"ADDED", std::to_string(added)});
    // A failed add does not change the exit status; scripts have to read this line.
    printLine({"FAILED", zip.AddFailed ? "true" : "false"});
    printLine({"ENTRIES", std::to_string(zip.Count())});
  } catch (const std::exception& e) {
    printLine({"ERROR", e.what()});
    return 1;
  }
  return 0;
}
