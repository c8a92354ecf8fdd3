// GuiStation: a sample station (written by talvero-make-station) in a
// temporary folder, with the desktop program's ports installed over it in
// this process: the POSIX platform with the station's configuration, the
// program folder as working folder, a QtUi tracing its dialogs, the desktop
// shell. The same station can be copied and run headless by talvero-batch,
// so a scenario's dialog lines can be compared between the two front ends.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <sstream>

#include "gui/QtUi.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

namespace guitest {

class GuiStation {
 public:
  /// A station with one month (March 2004) and the ports installed.
  GuiStation();
  ~GuiStation();

  std::filesystem::path dir() const { return dir_; }
  std::filesystem::path config() const { return dir_ / "config"; }
  std::filesystem::path programFolder() const { return dir_ / "root/STATION/BACKUP"; }
  std::filesystem::path stationRoot() const { return dir_ / "root/STATION"; }
  /// Whether the station and the ports were set up (else see error()).
  bool ready() const { return error_.isEmpty(); }
  const QString& error() const { return error_; }

  /// The station's register (C:\STATION\ARCHIVE\TALVERO.DB) filled with
  /// March 2004's copies as the commands would record them: its results
  /// saved to a diskette and checked, its raw data spanned over two
  /// diskettes, an archive copy found damaged, the raw data deleted; and
  /// February's diskette, checked long ago. False when it cannot be written.
  bool recordCopies();

  /// March 2004 as an operator meets it some months on, for the month at a
  /// glance: a new register where the results of days 1-20 were saved to a
  /// diskette and checked and the rest archived; the raw data of days 1-10
  /// saved and deleted, of days 11-20 spanned over diskettes (those of day
  /// 17 only in a folder copy found damaged), the rest fresh; one result
  /// edited since. Marks stored as the commands store them.
  bool recordMonthAtAGlance();

  /// The dialog lines written so far.
  QStringList trace() const;

  /// Copies the station as it is now and runs talvero-batch on the copy:
  /// its output lines; `status` gets its exit status.
  QStringList runBatch(const QString& command, const QString& answers, int* status = nullptr);

  /// Every file of the station tree (relative path and size) except the
  /// journals, whose time stamps differ between runs.
  static QStringList filesOf(const std::filesystem::path& stationDir);
  std::filesystem::path lastBatchCopy() const { return batchCopy_; }

  gui::QtUi ui;

 private:
  testing_support::TempDir tmp_;
  std::filesystem::path dir_;
  std::filesystem::path batchCopy_;
  testing_support::WorkingFolder workingFolder_;
  QByteArray savedHome_;
  std::ostringstream trace_;
  QString error_;
};

/// Runs a program of the build (bin folder); its exit status, or -1 when it
/// could not run. Standard output and error are collected.
int runProgram(const QString& program, const QStringList& args, const QString& workingDir,
               QString* out = nullptr, const QByteArray& input = {});

}  // namespace guitest
