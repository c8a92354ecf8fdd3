#include "GuiStation.h"

#include <QProcess>
#include <QProcessEnvironment>

#include "gui/DesktopShell.h"
#include "platform/Ports.h"
#include "platform/posix/PosixPlatform.h"

namespace fs = std::filesystem;

namespace guitest {

int runProgram(const QString& program, const QStringList& args, const QString& workingDir, QString* out,
               const QByteArray& input) {
  QProcess process;
  process.setProgram(QStringLiteral(TALVERO_BIN_DIR) + "/" + program);
  process.setArguments(args);
  process.setWorkingDirectory(workingDir);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("TALVERO_CONFIG_DIR");
  process.setProcessEnvironment(env);
  process.start();
  if (!process.waitForStarted()) return -1;
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  if (!process.waitForFinished(120000)) {
    process.kill();
    return -1;
  }
  if (out) *out = QString::fromUtf8(process.readAllStandardOutput());
  return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

GuiStation::GuiStation() : dir_(tmp_.path() / "station") {
  QString out;
  const int made = runProgram("talvero-make-station",
                              {QString::fromStdString(dir_.string()), "--months", "1", "--last-month", "2004-03"},
                              QString::fromStdString(tmp_.str()), &out);
  if (made != 0) {
    error_ = "talvero-make-station failed: " + out;
    return;
  }
  // Deletions to the trash go to a trash of this station's own, for this
  // process and the headless runs alike.
  savedHome_ = qgetenv("HOME");
  qputenv("HOME", QByteArray::fromStdString((tmp_.path() / "home").string()));
  qunsetenv("XDG_DATA_HOME");
  fs::current_path(programFolder());
  ui.setTrace(&trace_);
  plat::ports().ui = &ui;
  if (auto installed = plat::posix::install(config().string()); !installed.ok()) {
    error_ = QString::fromStdString(installed.error().message);
    return;
  }
  gui::installDesktopShell();
}

GuiStation::~GuiStation() {
  plat::ports().ui = nullptr;
  if (!savedHome_.isNull()) qputenv("HOME", savedHome_);
}

QStringList GuiStation::trace() const {
  QStringList lines = QString::fromStdString(trace_.str()).split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

QStringList GuiStation::runBatch(const QString& command, const QString& answers, int* status) {
  batchCopy_ = tmp_.path() / ("batch-" + std::to_string(rand()));
  // cp -a keeps the extended attributes, where the save marks live.
  if (QProcess::execute("cp", {"-a", QString::fromStdString(dir_.string()),
                               QString::fromStdString(batchCopy_.string())}) != 0) {
    if (status) *status = -1;
    return {"cannot copy the station"};
  }
  QString out;
  const int s = runProgram("talvero-batch",
                           {"--config-dir", QString::fromStdString((batchCopy_ / "config").string()), "--answers",
                            "-", command},
                           QString::fromStdString((batchCopy_ / "root/STATION/BACKUP").string()), &out,
                           answers.toUtf8());
  if (status) *status = s;
  QStringList lines = out.split('\n');
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.pop_back();
  return lines;
}

QStringList GuiStation::filesOf(const fs::path& stationDir) {
  QStringList files;
  for (const auto& entry : fs::recursive_directory_iterator(stationDir)) {
    const fs::path relative = fs::relative(entry.path(), stationDir);
    if (entry.path().extension() == ".LOG") continue;
    files << QString::fromStdString(relative.generic_string()) +
                 (entry.is_regular_file() ? " " + QString::number(entry.file_size()) : "/");
  }
  files.sort();
  return files;
}

}  // namespace guitest
