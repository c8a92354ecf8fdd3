// The scenario station on Windows: host-relative names "c/..." and "a/..."
// are the drives C: and A: themselves, the settings and answers lie in the
// temporary folder, and the trash is the Recycle Bin as the shell lists it.
#include "ScenarioRunner.h"
#include "platform/SystemPorts.h"
#include "support/TempDir.h"
#include "support/win32/HostCheck.h"

// After the project's headers: windows.h makes macros of the names that
// platform/WinTypes.h declares as constants.
#include <windows.h>
#include <shlobj.h>
#include <shlwapi.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace scenarios {

namespace fsys = std::filesystem;

namespace {

const fsys::path kStation = L"C:\\STATION";
// Folders outside C:\STATION the rows name as save or archive folders.
const fsys::path kRowFolders[] = {L"C:\\SAVE", L"C:\\ZIP"};

// Removes a tree whatever its attributes (markers are read-only, hidden,
// system).
void removeTree(const fsys::path& root) {
  std::error_code ec;
  if (!fsys::exists(root, ec)) return;
  for (fsys::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
  ::SetFileAttributesW(root.c_str(), FILE_ATTRIBUTE_NORMAL);
  fsys::remove_all(root, ec);
  if (ec) throw std::runtime_error("cannot remove " + root.string() + ": " + ec.message());
}

void emptyFolder(const fsys::path& folder) {
  std::error_code ec;
  for (fsys::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) removeTree(it->path());
}

std::string utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int n = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

// The saved marks' store of the Win32 layer (records of paths that the
// scenarios use again and again).
fsys::path savedMarkStore() {
  const wchar_t* data = _wgetenv(L"ProgramData");
  if (!data) throw std::runtime_error("no %ProgramData%: the saved marks' store cannot be emptied");
  return fsys::path(data) / L"Talvero" / L"SavedMarks";
}

// One entry of the Recycle Bin: its name and the folder it was deleted from.
struct Recycled {
  std::string name, from;
  std::string path() const { return from + "\\" + name; }
};

std::string detail(IShellFolder2* folder, PCUITEMID_CHILD child, UINT column) {
  SHELLDETAILS details{};
  wchar_t* text = nullptr;
  if (FAILED(folder->GetDetailsOf(child, column, &details)) || FAILED(::StrRetToStrW(&details.str, child, &text)))
    return {};
  std::string value = utf8(text);
  ::CoTaskMemFree(text);
  return value;
}

// The Recycle Bin's entries, as the shell's folder of it lists them (the
// columns "name" and "deleted from").
std::vector<Recycled> recycleBin() {
  std::vector<Recycled> entries;
  IShellFolder* desktop = nullptr;
  PIDLIST_ABSOLUTE bin = nullptr;
  IShellFolder2* folder = nullptr;
  IEnumIDList* list = nullptr;
  if (SUCCEEDED(::SHGetDesktopFolder(&desktop)) &&
      SUCCEEDED(::SHGetSpecialFolderLocation(nullptr, CSIDL_BITBUCKET, &bin)) &&
      SUCCEEDED(desktop->BindToObject(bin, nullptr, IID_IShellFolder2, reinterpret_cast<void**>(&folder))) &&
      folder->EnumObjects(nullptr, SHCONTF_FOLDERS | SHCONTF_NONFOLDERS | SHCONTF_INCLUDEHIDDEN, &list) == S_OK) {
    PITEMID_CHILD child = nullptr;
    while (list->Next(1, &child, nullptr) == S_OK) {
      entries.push_back({detail(folder, child, 0), detail(folder, child, 1)});
      ::CoTaskMemFree(child);
    }
  }
  if (list) list->Release();
  if (folder) folder->Release();
  if (bin) ::CoTaskMemFree(bin);
  if (desktop) desktop->Release();
  return entries;
}

}  // namespace

StationPorts::StationPorts(const testing_support::TempDir& tmp) : saved_(plat::ports()) {
  // What follows empties A:, the Recycle Bin and the saved marks' store:
  // never on a station's own machine, only where the caller says the
  // machine is made for it (tests/scripts/wine-scenarios.sh, a fresh prefix).
  if (!_wgetenv(L"TALVERO_SCENARIO_MACHINE"))
    throw std::runtime_error(
        "the scenarios empty A:, the Recycle Bin and the saved marks' store: run them only on a machine made for "
        "them, with TALVERO_SCENARIO_MACHINE=1 (tests/scripts/wine-scenarios.sh sets it in a fresh Wine prefix)");
  if (fsys::exists(kStation))
    throw std::runtime_error("C:\\STATION exists: the scenarios make the station there and remove it afterwards");
  if (::GetDriveTypeW(L"A:\\") != DRIVE_REMOVABLE)
    throw std::runtime_error("A: is no removable drive: the scenarios need a diskette drive A:");
  emptyFolder(L"A:\\");
  for (const auto& folder : kRowFolders) removeTree(folder);
  emptyFolder(savedMarkStore());
  ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  ::SHEmptyRecycleBinW(nullptr, nullptr, SHERB_NOCONFIRMATION | SHERB_NOPROGRESSUI | SHERB_NOSOUND);
  for (const Recycled& entry : recycleBin()) recycledBefore.push_back(entry.path());

  fsys::create_directories(kStation / L"BACKUP");
  tmp.make("config");
  if (auto installed = plat::installSystemPorts((tmp.path() / "config").string()); !installed.ok())
    throw std::runtime_error(installed.error().message);
  plat::ports().ui = &ui_;
}

StationPorts::~StationPorts() {
  plat::ports() = saved_;
  try {
    removeTree(kStation);
    for (const auto& folder : kRowFolders) removeTree(folder);
    emptyFolder(L"A:\\");
  } catch (const std::exception& e) {
    ADD_FAILURE() << e.what();
  }
}

std::string Station::host(const std::string& relativeHost) const {
  const char drive = relativeHost.empty() ? '\0' : relativeHost[0];
  if ((drive == 'c' || drive == 'a') && (relativeHost.size() == 1 || relativeHost[1] == '/')) {
    std::string path = std::string(1, char(std::toupper(drive))) + ":\\" +
                       (relativeHost.size() > 2 ? relativeHost.substr(2) : std::string());
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  return (tmp.path() / relativeHost).string();
}

void Station::write(const std::string& relativeHost, const std::string& bytes) {
  const fsys::path file = testing_support::pathOfUtf8(host(relativeHost));
  fsys::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << file.string();
}

void Station::make(const std::string& relativeHost) { fsys::create_directories(testing_support::pathOfUtf8(host(relativeHost))); }

void Station::limitDiskette(uint64_t) {
  throw NotHere("a diskette's size is its drive's own on Windows (the POSIX drive table sets it)");
}

void Station::spareDiskettes(int) {
  throw NotHere("the medium of A: cannot be changed under the program on Windows (the POSIX drive table changes it)");
}

std::string Station::labelOf(const std::string& relativeHost) const {
  EXPECT_EQ(relativeHost, "a") << "Windows has one diskette, A:";
  wchar_t label[MAX_PATH + 1] = {};
  if (!::GetVolumeInformationW(L"A:\\", label, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0)) return {};
  return utf8(label);
}

std::vector<std::string> Station::spannedSetEntries(const std::vector<std::string>&) {
  ADD_FAILURE() << "a spanned set on Windows: its rows need further diskettes, which are not here";
  return {};
}

// The host's unzip -t and zipinfo -1, reached from inside Wine
// (tests/scripts/zip-check.sh).
std::vector<std::string> Station::archiveEntries(const std::string& relativeHost) const {
  const std::string archive = host(relativeHost);
  if (!fsys::is_regular_file(testing_support::pathOfUtf8(archive))) {
    ADD_FAILURE() << "no archive " << archive;
    return {};
  }
  try {
    return testing_support::askHost("tests/scripts/zip-check.sh", {archive});
  } catch (const std::exception& e) {
    ADD_FAILURE() << "unzip -t " << archive << ": " << e.what();
    return {};
  }
}

std::vector<std::string> Station::trashed() const {
  std::vector<std::string> names;
  std::vector<std::string> before = ports.recycledBefore;
  for (const Recycled& entry : recycleBin()) {
    if (auto held = std::find(before.begin(), before.end(), entry.path()); held != before.end())
      before.erase(held);
    else
      names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Station::trashedFrom(const std::string& name) const {
  for (const Recycled& entry : recycleBin())
    if (entry.name == name) return entry.path();
  return {};
}

std::string Station::configFolder() const { return (tmp.path() / "config").string(); }

void Station::shareDrives() {}

std::vector<Way> scenarioWays() { return {throughDriver()}; }

}  // namespace scenarios
