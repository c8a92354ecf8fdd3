// TBackFrm: the main window's logic: creation and first activation, the
// settings record, the menu tree, the journal and its boxes, the operator
// check, and (in commands/) the menu commands.
//
// The class holds state and handlers only; a view (the desktop window or the
// headless driver) shows it through the Ui port and forwards events.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/Menu.h"
#include "platform/FileSystem.h"
#include "platform/WinTypes.h"

namespace plat {
class IniFile;
}
class RegisterSession;

class TBackFrm {
 public:
  TBackFrm();
  ~TBackFrm();
  TBackFrm(const TBackFrm&) = delete;
  TBackFrm& operator=(const TBackFrm&) = delete;

  // --- window events ------------------------------------------------------
  void FormCreate();
  void FormActivate();
  /// Closes the main window (the program ends when the view sees it).
  void Close() { closed_ = true; }
  bool IsClosed() const { return closed_; }
  /// The window's caption (also pushed to Ui::setMainCaption).
  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  // --- menu ---------------------------------------------------------------
  MenuItem& MainMenu1() { return mainMenu_; }
  /// The item of that component name anywhere in the tree, or nullptr.
  MenuItem* FindItem(const std::string& name);
  /// Whether the item and every submenu above it are visible.
  bool IsItemShown(const std::string& name);

  // --- menu handlers (sender: the menu item clicked) -----------------------
  void idBackUpClick();                                 // save to removable disk
  void idBackupZIPClick(const MenuItem* sender);        // create / update archives
  void idZIPCopyClick();                                // archives to removable disk
  void idClearEmptyClick();                             // delete "empty" files
  void idClearSimulClick();                             // delete training folders
  void idRemoveCommentsClick();                         // delete notes
  void idRemoveRawClick();                              // delete raw data
  void idRemoveFilesClick();                            // delete results and raw data
  void idRemovePathsClick();                            // delete month folders
  void idZIPRemoveClick();                              // delete month archives
  void idCheckCopiesClick();                            // read the month's copies back from their media
  void idWhereKeptClick();                              // the month's copies and the media due for a check
  void idRestoreClick();                                // the month's files back from a copy, verified
  void idMonthOverviewClick();                          // the month's files at a glance
  void idExit1Click();
  void About1Click();

  // --- operations shared by the commands -----------------------------------
  /// WorkMonth held against other programs until the menu command ends, year
  /// folder created, caption set, its journal selected and time-stamped;
  /// false (after an error box) leaves caption and journal.
  [[nodiscard]] bool BeginOperation();
  /// Puts back, and names, what an interrupted deletion left moved aside in
  /// WorkMonth's folders and the intermediate archive folder.
  void RecoverInterruptedDeletions();
  /// The application's message box, journaled with its answer.
  int AskAndLog(const std::string& text, const std::string& caption, unsigned flags);
  /// Appends one Windows-1251 line with CR LF; a line that cannot be kept
  /// exactly beeps, a journal that cannot be written beeps and is said in a
  /// box once per command.
  void JournalWrite(const std::string& line);
  /// The operator types the station index; false (after a beep) otherwise.
  [[nodiscard]] bool ConfirmOperator();
  /// The guarded deletion of WorkMonth's raw data (after BeginOperation):
  /// true when it was deleted or none was there.
  bool RemoveRawData();
  /// WorkMonth's intermediate archive of that half (results or raw data)
  /// written as a multi-volume set onto removable disks in ZipDir's drive:
  /// true when the whole set was written.
  bool SpanMonthArchive(bool results);
  /// WorkMonth's intermediate archive of that half copied to the same place
  /// below ZipDir and marked as saved: true when both were done.
  bool CopyZipToRemovable(bool results);
  /// The guarded deletion of WorkMonth's intermediate archive of that half
  /// (after BeginOperation): true only when it was deleted.
  bool RemoveMonthZips(bool results);
  /// The register of copies as the command under way uses it: what it
  /// records is written when the command ends.
  RegisterSession& CopyRegister();

  // --- state ----------------------------------------------------------------
  bool FirstActivation = false;
  plat::TDateTime WorkMonth = 0;

  // Settings record (filled once by FormCreate).
  bool SaveEnabled = false;
  bool SaveToRemovable = false;
  bool SaveRaw = false;
  bool SaveAskRaw = false;
  bool SaveRawSeparately = false;
  std::string SaveDir;
  bool RemoveAll = false;
  bool RemoveRawAllowed = false;
  bool ZipEnabled = false;
  bool ZipDirRemovable = false;
  bool ZipSpan = false;
  bool ZipRaw = false;
  bool ZipAskRaw = false;
  bool ZipRawSeparately = false;
  bool ZipCleanIntermediate = false;
  std::string ZipDllDir;
  std::string ZipDir;
  std::string ZipIntermediateDir;
  uint16_t RecycleFlag = 0;
  std::string RegisterPath;  // the register of copies (TALVERO.INI [Реестр] Файл)

  std::string JournalFileName;
  /// Set by a command that failed in whole or in part (files it could not
  /// save, a copy that failed, files a deletion had to leave): talvero-batch
  /// then ends with its own status.
  bool CommandFailed = false;

 private:
  void buildMenu();
  // The settings record: the station file, then TALVERO.INI's sections
  // (Settings.cpp), each also showing or hiding the menu items it governs.
  void readSettings();
  void readSaveSettings(const plat::IniFile& ini);  // [Сохранение]
  void readZipSettings(const plat::IniFile& ini);   // [Архивация]
  void readZipFolders(const plat::IniFile& ini);
  void readRemoveSettings(const plat::IniFile& ini);  // [Удаление]
  void readRegisterSettings(const plat::IniFile& ini);  // [Реестр]
  /// Ends the command under way: its register facts written, its month let go.
  void endCommand();

  MenuItem mainMenu_;
  // What precisely is wrong with the settings files, gathered while they
  // are read and shown in one box after the system's own.
  std::vector<std::string> settingsCauses_;
  // The month a writing or deleting command works on, held until it ends.
  std::unique_ptr<plat::FileLock> monthLock_;
  std::unique_ptr<RegisterSession> registerSession_;
  std::string caption_ = "KORVENTA";
  bool closed_ = false;
  bool journalFailureTold_ = false;  // in the command under way
};
