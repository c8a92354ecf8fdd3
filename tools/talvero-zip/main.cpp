// talvero-zip: the archive component from the command line, for operators
// who want to inspect or span an archive, and for tests.
//
//   talvero-zip [--config-dir DIR] [--answers FILE|-] list ARCHIVE
//   talvero-zip [--config-dir DIR] [--answers FILE|-] comment ARCHIVE TEXT
//   talvero-zip [--config-dir DIR] [--answers FILE|-] span ARCHIVE TARGET
//   talvero-zip [--config-dir DIR] [--answers FILE|-] add ARCHIVE [--options N] MASK...
//   talvero-zip [--config-dir DIR] register DB [YYYY-MM]
//   talvero-zip [--config-dir DIR] [--answers FILE|-] extract ARCHIVE DESTFOLDER [--existing keep|replace|both]
//   (add: see AddCommand.h; extract: ExtractCommand.h; register: RegisterCommand.h)
//
// ARCHIVE and TARGET are Windows paths of the drive table, or absolute host
// paths on one of its drives. Dialogs print as the headless driver's lines
// (BOX, MSG, ...) and take their answers from the script, whose `medium`
// lines change diskettes. Exit status: 0 done, 1 the component raised
// (ERROR line) or no set was written (SPAN false), 2 usage error, 4 an
// answer was missing.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AddCommand.h"
#include "ExtractCommand.h"
#include "RegisterCommand.h"
#include "app/Version.h"
#include "headless/AnswerScript.h"
#include "headless/ScriptedUi.h"
#include "platform/Ports.h"
#include "platform/SystemPorts.h"
#include "zip/Zip.h"

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;
constexpr int kAnswerMissing = 4;

const char* const kUsageText =
    "usage: talvero-zip [--config-dir DIR] [--answers FILE|-] list ARCHIVE\n"
    "       talvero-zip [--config-dir DIR] [--answers FILE|-] comment ARCHIVE TEXT\n"
    "       talvero-zip [--config-dir DIR] [--answers FILE|-] span ARCHIVE TARGET\n"
    "       talvero-zip [--config-dir DIR] [--answers FILE|-] add ARCHIVE [--options N] MASK...\n"
    "       talvero-zip [--config-dir DIR] register DB [YYYY-MM]\n"
    "       talvero-zip [--config-dir DIR] [--answers FILE|-] extract ARCHIVE DESTFOLDER\n"
    "                   [--existing keep|replace|both]\n";

// The rest of --help: how to read what the commands print.
const char* const kHelpText =
    "\n"
    "list prints one line per entry (name, compressed size, size, CRC-32), then\n"
    "COMMENT, ENTRIES and DISK lines. Fields are separated by a TAB, and each is\n"
    "escaped as in talvero-batch's dialog lines: a carriage return is printed as\n"
    "\\r, a line feed as \\n, a TAB as \\t and a backslash doubled (\\\\): an\n"
    "entry named A\\B.RE1 by another program is listed as A\\\\B.RE1.\n"
    "\n"
    "extract writes every entry of ARCHIVE (a set: its last volume, the other\n"
    "disks are asked for) into DESTFOLDER aside, reads it back, checks its\n"
    "CRC-32 and size, gives it its time and only then puts it in place. One\n"
    "line per entry: RESTORED name (a third field: the name it took beside an\n"
    "existing file), IDENTICAL name (the same file was there), KEPT name (a\n"
    "differing file was there and stays), FAILED name reason (never put in\n"
    "place); then CANCELLED when a disk prompt was cancelled. --existing\n"
    "decides a differing file: keep (the default), replace, or both (the\n"
    "entry beside it as NAME.~1). Exit status 1 when an entry failed or the\n"
    "run was cancelled.\n"
    "\n"
    "register reads the register of copies DB (never creating or changing it)\n"
    "and prints, for the month YYYY-MM, a COPY line per volume of each copy\n"
    "(medium, path, kind, group, files, verified, last checked, outcome) and a\n"
    "DELETION line per deletion (when, command, group, files, files without a\n"
    "vouching copy), then a RESTORE line per restore, newest first (when,\n"
    "group, source, medium, path, folder, files, \"прервано\" when cancelled),\n"
    "each followed by a RESTORE_FILE line per file (name, outcome, reason);\n"
    "without a month, a MEDIUM line per medium, the one checked\n"
    "longest ago first (medium, copies, months, newest copy, last checked,\n"
    "outcome). Its fields are escaped as list's. A missing register, or one of\n"
    "another program version, prints ERROR.\n"
    "\n"
    "Dialogs print and take answers as in talvero-batch. Exit status: 0 done,\n"
    "1 an error of the archive component or a register that cannot be read\n"
    "(ERROR line), or an entry not extracted, 2 usage error, 4 an answer was\n"
    "missing.\n";

struct Options {
  std::string configDir;
  std::string answers;
  std::vector<std::string> words;  // command and its arguments
};

int usageError(const std::string& message) {
  std::cerr << "talvero-zip: " << message << "\n" << kUsageText;
  return kUsage;
}

plat::Expected<Options> parseOptions(const std::vector<std::string>& args) {
  Options options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "--name VALUE" or "--name=VALUE"; false when the value is missing.
    auto takeValue = [&](const std::string& name, std::string& value) {
      if (arg == name) {
        if (i + 1 >= args.size()) return false;
        value = args[++i];
        return true;
      }
      value = arg.substr(name.size() + 1);
      return true;
    };
    if (arg == "--config-dir" || arg.rfind("--config-dir=", 0) == 0) {
      if (!takeValue("--config-dir", options.configDir)) return plat::failure("--config-dir needs a value");
    } else if (arg == "--answers" || arg.rfind("--answers=", 0) == 0) {
      if (!takeValue("--answers", options.answers)) return plat::failure("--answers needs a value");
    } else if (arg.size() > 1 && arg[0] == '-' && options.words.empty()) {
      return plat::failure("unknown option " + arg);
    } else {
      options.words.push_back(arg);
    }
  }
  if (options.words.empty()) return plat::failure("no command");
  const std::string& command = options.words[0];
  if (command == "add") {
    if (auto checked = checkAddArguments({options.words.begin() + 1, options.words.end()}); !checked.ok())
      return checked.error();
    return options;
  }
  if (command == "register") {
    if (auto checked = checkRegisterArguments({options.words.begin() + 1, options.words.end()}); !checked.ok())
      return checked.error();
    return options;
  }
  if (command == "extract") {
    if (auto checked = checkExtractArguments({options.words.begin() + 1, options.words.end()}); !checked.ok())
      return checked.error();
    return options;
  }
  size_t wanted = command == "list" ? 2 : (command == "comment" || command == "span") ? 3 : 0;
  if (wanted == 0) return plat::failure("unknown command " + command);
  if (options.words.size() != wanted) return plat::failure(command + ": wrong number of arguments");
  return options;
}

void printLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += '\t';
    line += escapeField(fields[i]);
  }
  std::cout << line << '\n';
}

std::string hex32(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

void list(TZip& zip) {
  for (const TFileInfo& entry : zip.Entries)
    printLine({entry.FileName, std::to_string(entry.Header.CompressedSize),
               std::to_string(entry.Header.UncompressedSize), hex32(entry.Header.Crc32)});
  printLine({"COMMENT", zip.ZipComment()});
  printLine({"ENTRIES", std::to_string(zip.Count())});
  printLine({"DISK", std::to_string(zip.EndRecord.ThisDisk)});
}

int run(const Options& options) {
  if (auto installed = plat::installSystemPorts(plat::systemConfigDir(options.configDir)); !installed.ok()) {
    printLine({"ERROR", installed.error().message});
    return kFailed;
  }
  if (options.words[0] == "add")
    return addCommand({options.words.begin() + 1, options.words.end()}, printLine);
  if (options.words[0] == "register") {
    if (windowsPathOf(options.words[1]).empty())
      return usageError(options.words[1] + " lies on no drive of the drive table");
    return registerCommand({options.words.begin() + 1, options.words.end()}, printLine);
  }
  if (options.words[0] == "extract")
    return extractCommand({options.words.begin() + 1, options.words.end()}, printLine);
  std::vector<std::string> paths;
  for (size_t i = 1; i < options.words.size(); ++i) {
    if (options.words[0] == "comment" && i == 2) break;  // TEXT is no path
    std::string path = windowsPathOf(options.words[i]);
    if (path.empty()) return usageError(options.words[i] + " lies on no drive of the drive table");
    paths.push_back(path);
  }

  try {
    TZip zip;
    // Every command but add reads the archive: a mistyped name is refused,
    // never made into an empty archive.
    zip.OpenExistingArchive(paths[0]);
    const std::string& command = options.words[0];
    if (command == "list") {
      list(zip);
    } else if (command == "comment") {
      zip.SetZipComment(options.words[2]);
    } else {
      bool written = zip.WriteSpan(paths[1], 0, 0);
      printLine({"SPAN", written ? "true" : "false"});
      if (!written) return kFailed;
    }
  } catch (const std::exception& e) {
    printLine({"ERROR", e.what()});
    return kFailed;
  }
  return kDone;
}

}  // namespace

int main(int argc, char** argv) {
  plat::prepareConsole();
  std::vector<std::string> args = plat::commandLineArguments(argc, argv);
  for (const auto& arg : args)
    if (arg == "--help") {
      std::cout << kUsageText << kHelpText;
      return kDone;
    }
  const auto parsed = parseOptions(args);
  if (!parsed.ok()) return usageError(parsed.error().message);
  const Options& options = *parsed;

  auto answers = AnswerScript::open(options.answers);
  if (!answers.ok()) return usageError(answers.error().message);

  ScriptedUi ui(std::cout, std::move(answers).value());
  ui.setApplicationTitle(talvero::kProductName);
  plat::ports().ui = &ui;
  int status = run(options);
  plat::ports().ui = nullptr;
  std::cout.flush();
  if (status == kUsage) return status;
  if (ui.answerMissing()) return kAnswerMissing;
  return status;
}
