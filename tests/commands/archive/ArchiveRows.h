// The words of the archiving rows: the [Архивация] settings and what
// "Архив ZIP" shows and journals for March 2004 on the scenario station.
#pragma once

#include <string>

#include "ScenarioRunner.h"

namespace scenarios {

/// The [Архивация] and [Удаление] settings of an archiving row; the
/// defaults archive through the intermediate folder onto the diskette, ask
/// for the raw data and pack it separately, and delete into the trash.
struct ZipSettings {
  std::string intermediate = "C:\\STATION\\ARCHIVE\\";  // "" = no intermediate folder
  std::string zipDir = "A:\\";
  bool span = false;
  bool clean = false;
  bool raw = true;
  bool askRaw = true;
  bool rawSeparately = true;
  bool recycle = true;
  std::string zipDll;  // the ZIPDLL key, "" = not written
  Settings settings() const;
};

inline constexpr const char* kAppTitle = "Архивация данных Тальвира (посв. АЭ 31475)";
/// The two halves' operations.
inline constexpr const char* kR = "Создание/обновление архива ZIP с результатами обработки";
inline constexpr const char* kW = "Создание/обновление архива ZIP с \"сырыми\" данными";
inline constexpr const char* kInsertA = "Вставьте дискету в дисковод A";

/// The diskette prompt before packing a half straight onto the diskette
/// (P1) and before copying an archive onto it (P2).
Expected p1(ButtonAnswer answer = "ok");
Expected p2(ButtonAnswer answer = "ok");
/// The raw-data question (W0).
Expected w0(ButtonAnswer answer = "yes");
/// A half packed: the files added and the files in the archive (R6, W6).
Expected r6(int added, int total);
Expected w6(int added, int total);
/// The closing box of creation or update (C1).
Expected c1(bool update = false);
/// Creation finds the half's archive there (`operation` kR or kW): go on?
/// (R4, W4)
Expected r4(const char* operation, ButtonAnswer answer);
/// Update finds no archive of the half: create it? (R5, W5)
Expected r5(ButtonAnswer answer = "yes");
Expected w5(ButtonAnswer answer = "yes");
/// The multi-volume writer's prompt for disk n (not journaled).
Expected spanDisk(int n, ButtonAnswer answer = "ok");
/// The writer's prompt again: the drive holds the set's own disk `own`,
/// already written, where disk n is asked for.
Expected ownDiskAgain(int own, int n, ButtonAnswer answer = "ok");
/// The shell's copy of a half's intermediate archive into `zipDir`
/// ("C:\ZIP\", "A:\"): journal line, the shell's line, ":OK".
ExpectedRun copied(bool results, const std::string& zipDir);
/// The shell's deletion of a half's intermediate archive, its question
/// answered yes.
ExpectedRun deleted(bool results, bool recycle);

}  // namespace scenarios
