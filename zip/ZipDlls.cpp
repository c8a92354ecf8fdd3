#include "zip/ZipDlls.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <map>
#include <utility>

#include "platform/Ports.h"
#include "platform/WinPath.h"
#include "platform/WinTypes.h"
#include "zip/ProgressForm.h"
#include "zip/Zip.h"

namespace {

struct LibraryState {
  void* handle = nullptr;
  ZipDllExecFn exec = nullptr;
  GetZipDllVersionFn version = nullptr;
  bool busy = false;           // an engine run is in progress
  bool unloadPending = false;  // a TZip was destroyed during the run
  std::exception_ptr failure;  // raised inside a callback, rethrown after the run
  std::string lastMessage;     // the engine's last message of the run
};

LibraryState& library() {
  static LibraryState state;
  return state;
}

std::map<uint32_t, TZip*>& liveZips() {
  static std::map<uint32_t, TZip*> table;
  return table;
}

void releaseLibrary() {
  LibraryState& state = library();
  if (state.handle) plat::libraries().unload(state.handle);
  state.handle = nullptr;
  state.exec = nullptr;
  state.version = nullptr;
}

/// The host file to load for a library path written the Windows way.
std::string hostLibraryPath(const std::string& DllDirectory) {
  auto& libraries = plat::libraries();
  const std::string file = libraries.moduleFileName(kZipDllName);
  if (DllDirectory.empty()) return file;  // the platform's library search
  std::string folder = plat::includeTrailingBackslash(DllDirectory);
  if (folder.front() != '/') folder = plat::fs().hostPath(folder);  // a drive path
  if (folder.empty()) return plat::includeTrailingBackslash(DllDirectory) + file;
  if (folder.back() != '/') folder += '/';
  return folder + file;
}

void copyText(char (&field)[512], const std::string& text) {
  size_t n = std::min(text.size(), sizeof field - 1);
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

std::string format1(const char* pattern, const std::string& value) {
  std::string text = pattern;
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, value);
  return text;
}

int askBox(const std::string& text, unsigned flags) {
  return plat::ui().messageBox(text, plat::ui().applicationTitle(), flags);
}

/// The dialog of the run, when it is shown at all.
TProgressForm* dialogOf(TZip& Zip) {
  return Zip.ShowProgressDialog ? Zip.ProgressForm.get() : nullptr;
}

void hideDialog(TZip& Zip) {
  if (auto* dialog = dialogOf(Zip)) dialog->Hide();
}

void showDialogUnlessFailed(TZip& Zip) {
  if (Zip.AddFailed) return;
  if (auto* dialog = dialogOf(Zip)) dialog->Show();
}

void askPassword(TZip& Zip, ZipCallbackRecord& Record) {
  hideDialog(Zip);
  const std::string prompt = Record.number == 3 ? format1("Для \"%s\" требуется новый пароль", Record.text)
                                                : "Неверный пароль, поробуйте еще ...";
  std::string password;
  if (!plat::ui().inputQuery(plat::ui().applicationTitle(), prompt, password)) password.clear();
  if (!password.empty()) {
    // The field holds 511 bytes; a longer password is cut at a character.
    copyText(Record.text, password);
    Record.answer = 1;
    if (Record.number > 0) --Record.number;
  } else {
    if (askBox("Поскольку пароль не был введен, файл не будет извлечен...\n"
               "Продолжить извлечение других файлов?",
               plat::MB_YESNO | plat::MB_ICONQUESTION) != plat::IDYES)
      Zip.AddFailed = true;
    Record.answer = 0;
    Record.number = 0;
  }
  showDialogUnlessFailed(Zip);
}

void askCrcError(TZip& Zip, ZipCallbackRecord& Record) {
  hideDialog(Zip);
  int answer = askBox(format1("\"%s\" может быть поврежден (ошибка CRC).\nИзвлечь его? ...", Record.text),
                      plat::MB_YESNOCANCEL | plat::MB_ICONQUESTION | plat::MB_DEFBUTTON2);
  if (answer == plat::IDCANCEL)
    Zip.AddFailed = true;
  else
    Record.answer = answer == plat::IDYES ? 1 : 0;
  showDialogUnlessFailed(Zip);
}

void askOverwrite(TZip& Zip, ZipCallbackRecord& Record) {
  if ((Zip.OverwriteMode & 0x0B) == 0) {
    Record.number = 1;
    return;
  }
  if (Zip.OverwriteMode & 0x03) {
    Record.number = Record.answer & 1;
    return;
  }
  hideDialog(Zip);
  int answer;
  if (Record.answer & 1)
    answer = askBox(format1("\"%s\" старее упакованного файла.\nПерезаписать этот файл? ...", Record.text),
                    plat::MB_YESNOCANCEL | plat::MB_ICONINFORMATION);
  else
    answer = askBox(format1("\"%s\" новее или такой же как упакованный файл.\n"
                            "Вы действительно хотите перезаписать его? ...",
                            Record.text),
                    plat::MB_YESNOCANCEL | plat::MB_ICONERROR | plat::MB_DEFBUTTON2);
  if (answer == plat::IDCANCEL) {
    Record.number = 0;
    Zip.AddFailed = true;
  } else {
    Record.number = answer == plat::IDYES ? 1 : 0;
  }
  showDialogUnlessFailed(Zip);
}

void handleAction(TZip& Zip, ZipCallbackRecord& Record) {
  switch (Record.action) {
    case ZCB_BEGIN_FILE:
      Zip.CurrentFile = Record.text;
      if (Zip.OnZEDBeginFileEvent)
        Zip.OnZEDBeginFileEvent(Zip, Zip.CurrentFile, Record.number, Zip.BatchCount, Zip.BatchBytes);
      if (auto* dialog = dialogOf(Zip)) dialog->ShowFileName(Zip.CurrentFile);
      break;
    case ZCB_PROGRESS:
      Zip.BytesDone += Record.number;
      if (Zip.OnZEDProgressEvent) Zip.OnZEDProgressEvent(Zip, Zip.CurrentFile, Record.number, Zip.BatchBytes);
      if (auto* dialog = dialogOf(Zip))
        // Nearest integer, halves to even (the default rounding mode).
        dialog->SetProgressPosition(int32_t(std::nearbyint(double(Zip.BytesDone) * double(Zip.ProgressScale))));
      break;
    case ZCB_END_BATCH:
      if (Zip.OnZEDEndBatchEvent) Zip.OnZEDEndBatchEvent(Zip, Zip.SkippedCount, Zip.BatchCount, Zip.BatchBytes);
      hideDialog(Zip);
      break;
    case ZCB_MESSAGE:
      // Not shown; the last one explains a failed run (see ExecZipDll).
      library().lastMessage.assign(Record.text, strnlen(Record.text, sizeof Record.text));
      break;
    case ZCB_BATCH_COUNT:
      Zip.BatchCount = Record.number;
      break;
    case ZCB_BATCH_BYTES:
      Zip.BatchBytes = Record.number;
      Zip.BytesDone = 0;
      Zip.SkippedCount = 0;
      Zip.ProgressScale = Zip.BatchBytes != 0 ? 65535.0f / float(Zip.BatchBytes) : 1.0f;
      if (auto* dialog = dialogOf(Zip)) dialog->SetProgressMax(65535);
      break;
    case ZCB_PASSWORD:
      askPassword(Zip, Record);
      break;
    case ZCB_CRC_ERROR:
      askCrcError(Zip, Record);
      break;
    case ZCB_OVERWRITE:
      askOverwrite(Zip, Record);
      break;
    case ZCB_SKIPPED:
      ++Zip.SkippedCount;
      break;
    default:  // 0, 7 and above 11
      break;
  }
}

}  // namespace

std::string ZipDllPath(const std::string& DllDirectory) {
  if (DllDirectory.empty()) return kZipDllName;
  return plat::includeTrailingBackslash(DllDirectory) + kZipDllName;
}

bool LoadZipDll(TZip& Zip) {
  LibraryState& state = library();
  if (state.handle) return true;
  auto& libraries = plat::libraries();
  // Windows' error mode (no system boxes for a missing disk or a bad
  // library) has no counterpart here: loading never shows a box.
  void* handle = nullptr;
  if (Zip.DllDirectory.empty()) {
    // The module shipped with the program first, by its full path, as
    // Windows looks in the application's folder first; a bare name is
    // searched through the run path of whoever calls the loader, which a
    // wrapped loader (the address sanitizer's) does not carry.
    const std::string shipped = libraries.besideProgram(kZipDllName);
    if (!shipped.empty()) handle = libraries.load(shipped);
  }
  if (!handle) handle = libraries.load(hostLibraryPath(Zip.DllDirectory));
  if (!handle) return false;
  auto exec = reinterpret_cast<ZipDllExecFn>(libraries.symbol(handle, "ZipDllExec"));
  auto version = reinterpret_cast<GetZipDllVersionFn>(libraries.symbol(handle, "GetZipDllVersion"));
  if (!exec || !version) {
    libraries.unload(handle);
    return false;
  }
  if (version() < ZIPDLL_INTERFACE_VERSION) {
    libraries.unload(handle);
    throw ZipException("Ошибка версии ZipDll.dll или UnzDll.dll");
  }
  state.handle = handle;
  state.exec = exec;
  state.version = version;
  return true;
}

void UnloadZipDll() {
  LibraryState& state = library();
  if (state.busy) {
    state.unloadPending = true;
    return;
  }
  releaseLibrary();
}

bool ZipDllLoaded() { return library().handle != nullptr; }

bool ZipDllBusy() { return library().busy; }

int32_t ExecZipDll(ZipExecBlock& Block) {
  LibraryState& state = library();
  if (!state.exec || state.busy) return 0;
  state.busy = true;
  struct Done {
    LibraryState& state;
    ~Done() {
      state.busy = false;
      if (state.unloadPending) {
        state.unloadPending = false;
        releaseLibrary();
      }
    }
  } done{state};
  state.failure = nullptr;
  state.lastMessage.clear();
  const int32_t result = state.exec(&Block);
  if (state.failure) std::rethrow_exception(std::exchange(state.failure, nullptr));
  // The engine answers less than 0 when the run failed (a full disk, an
  // unreadable file...), 0 when it found nothing to add or was cancelled.
  // A failure is raised with the engine's own explanation: as a count of 0
  // the caller would take an existing archive for up to date and mark the
  // month's files as saved.
  if (result < 0)
    throw ZipException(state.lastMessage.empty() ? std::string("Ошибка архивации.") : state.lastMessage);
  return result;
}

void FillExecBlock(ZipExecBlock& Block, TZip& Zip, uint32_t CallerToken) {
  const uint8_t options = Zip.AddOptions;
  Block.version = ZIPDLL_INTERFACE_VERSION;
  Block.callerToken = CallerToken;
  Block.flag56 = -1;
  Block.callback = &EngineCallback;
  Block.level = 9;
  Block.flag212 = 7;
  Block.addMode = -1;
  // The base folder reaches the engine as each mask record's root text; the
  // process's current folder is left alone, so later commands still find
  // their masks relative to the program's folder.
  if (options & 0x02)
    Block.update = -1;
  else
    Block.freshen = (options & 0x01) ? -1 : 0;
  if (options & 0x40) Block.flag32 = -1;
  if (options & 0x80) Block.includeHidden = -1;
  if (!Zip.Password.empty()) Block.encrypt = -1;
  if (options & 0x04) Block.recurse = -1;
  if (options & 0x04)
    Block.flag72 = 0;
  else if (!(options & 0x08))
    Block.flag72 = -1;
  if (!(options & 0x10)) Block.flag44 = -1;
}

extern "C" int32_t ZIPDLL_CALL EngineCallback(ZipCallbackRecord* Record) {
  TZip* zip = Record ? ZipForToken(Record->callerToken) : nullptr;
  if (!zip) return -1;  // no such run: stop the engine
  if (!zip->AddFailed) {
    try {
      handleAction(*zip, *Record);
    } catch (...) {
      // Nothing may cross the engine's C frames: the failure stops the run
      // and is raised again once the engine has returned.
      library().failure = std::current_exception();
      return -1;
    }
  }
  const int32_t answer = zip->AddFailed ? -1 : 0;
  if (plat::ports().ui) plat::ui().processMessages();
  return answer;
}

ZipCallerToken::ZipCallerToken(TZip& Zip) {
  static uint32_t next = 0;
  do {
    token_ = ++next;
  } while (token_ == 0 || liveZips().count(token_));
  liveZips()[token_] = &Zip;
}

ZipCallerToken::~ZipCallerToken() { liveZips().erase(token_); }

TZip* ZipForToken(uint32_t Token) {
  auto found = liveZips().find(Token);
  return found == liveZips().end() ? nullptr : found->second;
}
