/*
 * Turns a built MonthOverview into a grid and the Russian texts around it. The columns are
 * gathered from the placed files and sorted, the two rows of bands are cut from that order, and
 * then one pass over the files fills the cells, the aside list and the summary counts. The table
 * of looks ties it together: its order gives the legend, the state number each cell carries and
 * the rank of states when two files meet in one cell. The input is only read, and its copies are
 * looked up by id for the details.
 */
#include "commands/overview/OverviewPicture.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <tuple>

#include "commands/check/CheckTexts.h"
#include "commands/copies/WhereKeptReport.h"
#include "platform/DateTime.h"

namespace overview {
namespace {

// One legend entry. Its position in kLooks is the number a cell carries as its state, so each
// FileState needs an entry there: fileDetails indexes the table with what stateIndex returns,
// without a check.
struct StateLook {
  FileState state;
  const char* label;
  uint32_t rgb;
};

// Warm for what needs the operator, cool for what is kept, green for what
// was read back; red for damage.
constexpr StateLook kLooks[] = {
    {FileState::Fresh, "новый, не сохранён", 0xF2C14E},
    {FileState::SavedOnDisk, "сохранён на диске", 0xA7CDF2},
    {FileState::InArchive, "в архиве", 0x5B8DEF},
    {FileState::Checked, "проверен", 0x4CAF50},
    {FileState::Restored, "восстановлен", 0xB39DDB},
    {FileState::Deleted, "удалён", 0xBDBDBD},
    {FileState::Damaged, "повреждён", 0xE53935},
};

std::string timeText(int64_t seconds) { return plat::formatDateTime("yyyy-mm-dd hh:nn", reg::dateTimeOf(seconds)); }

// The station's times are packed DOS date and time, while the register's are seconds, hence a
// conversion apart from timeText.
std::string dosTimeText(int32_t packed) {
  return plat::formatDateTime("yyyy-mm-dd hh:nn", plat::fileDateToDateTime(packed));
}

// `fileIntact`: the check found the copy damaged, the file in question intact.
std::string checkText(const reg::CopyRecord& copy, bool fileIntact) {
  // Returning here keeps lastCheckedAt from being dereferenced for a copy with no check outcome.
  // Past this line a copy that has an outcome is taken to have a check time as well.
  if (!copy.lastOutcome) return checktexts::lastOutcomeText(copy);
  return "проверена " + timeText(*copy.lastCheckedAt) + ": " + checktexts::lastOutcomeText(copy) +
         (fileIntact ? ", этот файл цел" : "");
}

std::string copyLine(const reg::CopyRecord& copy, bool fileIntact = false) {
  std::string media;
  // A medium's text already in the list is not added again, so a set of three volumes on the same
  // medium names it once.
  for (const reg::Volume& v : copy.facts.volumes)
    if (media.find(wherekept::mediumText(v.medium)) == std::string::npos)
      media += (media.empty() ? "" : ", ") + wherekept::mediumText(v.medium);
  // Only the first volume's path is shown, even for a set of several. The space belongs to the
  // path, so a copy without volumes leaves no gap before the colon.
  const std::string path = copy.facts.volumes.empty() ? "" : " " + copy.facts.volumes.front().path;
  return "  " + (media.empty() ? std::string("носитель неизвестен") : media) + path + ": " +
         checktexts::kindAloneText(copy.facts.kind) + ", подтверждена " + timeText(copy.facts.verifiedAt) + ", " +
         checkText(copy, fileIntact);
}

std::string countText(size_t n, const char* one, const char* few, const char* many) {
  // Russian picks the noun by the last digit, except that 11 to 14 take the third form. So 21
  // gives "файл" and 22 "файла", but 12 and 112 give "файлов", because the last two digits are
  // tested first.
  const size_t tens = n % 100, units = n % 10;
  const char* word = tens >= 11 && tens <= 14 ? many : units == 1 ? one : units >= 2 && units <= 4 ? few : many;
  return std::to_string(n) + " " + word;
}

std::string filesText(size_t n) { return countText(n, "файл", "файла", "файлов"); }

std::string namesText(const std::vector<std::string>& names) {
  constexpr size_t kNamed = 5;
  std::string list;
  for (size_t i = 0; i < names.size() && i < kNamed; ++i) list += (i ? ", " : "") + names[i];
  // With seven names the first five are listed and the ellipsis stands for the other two; the full
  // number is given by the caller.
  if (names.size() > kNamed) list += ", …";
  return list;
}

// The states that count as kept. Fresh, Deleted and Damaged are left out, so such files do not
// enter the count of what can be deleted.
bool saved(FileState state) {
  return state == FileState::SavedOnDisk || state == FileState::InArchive || state == FileState::Checked ||
         state == FileState::Restored;
}

plat::GridCell cellOf(const OverviewFile& file, const MonthOverview& month) {
  plat::GridCell cell;
  cell.state = stateIndex(file.state);
  // Without a good copy the cell stays blank rather than showing 0; damaged copies are not counted
  // here but do appear in the details.
  if (!file.goodCopies.empty()) cell.text = std::to_string(file.goodCopies.size());
  cell.details = fileDetails(file, month);
  return cell;
}

// The columns: per sounding, the results' kinds then the raw data's, each
// kind in the order the station's masks take them.
struct Column {
  std::string sounding;
  reg::Group group;
  std::string kind;
};

}  // namespace

int stateIndex(FileState state) {
  for (int i = 0; i < static_cast<int>(std::size(kLooks)); ++i)
    if (kLooks[i].state == state) return i;
  return plat::GridCell::kNoState;
}

std::string fileDetails(const OverviewFile& file, const MonthOverview& month) {
  std::string text = file.name + " (" + checktexts::groupText(file.group);
  if (file.day != 0) text += ", день " + std::to_string(file.day) + ", зондирование " + file.sounding;
  text += ")\nСостояние: " + std::string(kLooks[stateIndex(file.state)].label);
  if (file.onStation)
    text += "\nНа станции: " + std::to_string(file.size) + " байт, записан " + dosTimeText(file.dosTime);
  else
    text += "\nНа станции его нет (" + std::to_string(file.size) + " байт)";
  if (file.goodCopies.empty() && file.damagedCopies.empty()) {
    text += "\nКопий в реестре нет";
  } else {
    text += "\nКопии:";
    // Good copies come first, then damaged ones. An id with no record among the month's copies is
    // skipped here, while the deletion lines below fall back to showing the number.
    for (const auto* ids : {&file.goodCopies, &file.damagedCopies})
      for (int64_t id : *ids)
        if (const reg::CopyRecord* copy = month.copy(id)) text += "\n" + copyLine(*copy, month.intactInDamaged(id, file.name));
  }
  if (file.deletion) {
    text += "\nУдалён " + timeText(file.deletion->deletedAt) + " (" + file.deletion->command + ")";
    if (file.deletion->vouchingCopies.empty()) {
      text += ", подтверждённой копии не было";
    } else {
      text += ", подтверждали:";
      for (int64_t id : file.deletion->vouchingCopies) {
        // The record may be absent from the month's copies; the bare id is then printed, so that
        // the deletion still shows what vouched for it.
        const reg::CopyRecord* copy = month.copy(id);
        text += "\n" + (copy ? copyLine(*copy) : "  копия " + std::to_string(id));
      }
    }
  }
  if (file.restore) {
    text += "\n" + std::string(file.restore->restored ? "Восстановлен " : "Не восстановлен ") +
            timeText(file.restore->restoredAt) + (file.restore->from.empty() ? "" : " с " + file.restore->from);
    if (!file.restore->detail.empty()) text += ": " + file.restore->detail;
  }
  return text;
}

plat::GridReport overviewPicture(const MonthOverview& month) {
  plat::GridReport picture;
  // The month key holds the year and month as decimal digits: 200403 splits into 2004 and 3.
  const plat::TDateTime first = plat::encodeDate(month.month / 100, month.month % 100, 1);
  picture.caption = "Обзор месяца: " + plat::formatDateTime("mmmm yyyy", first);
  for (const StateLook& look : kLooks) picture.legend.push_back({look.label, look.rgb});

  // Only kinds that occur among the placed files get a column, each once per sounding and group,
  // however many days have it.
  std::vector<Column> columns;
  for (const std::string& sounding : month.soundings)
    for (reg::Group group : {reg::Group::Results, reg::Group::Raw})
      for (const OverviewFile& file : month.files)
        if (file.day != 0 && file.sounding == sounding && file.group == group &&
            std::none_of(columns.begin(), columns.end(), [&](const Column& c) {
              return c.sounding == sounding && c.group == group && c.kind == file.kind;
            }))
          columns.push_back({sounding, group, file.kind});
  // False sorts before true, so results precede raw data within a sounding. Kinds that kindOrder
  // ranks alike fall back to their text. The bands below compare each column with its left
  // neighbour only, so equal soundings and groups must stand side by side.
  std::sort(columns.begin(), columns.end(), [](const Column& a, const Column& b) {
    return std::make_tuple(a.sounding, a.group == reg::Group::Raw, kindOrder(a.group, a.kind), a.kind) <
           std::make_tuple(b.sounding, b.group == reg::Group::Raw, kindOrder(b.group, b.kind), b.kind);
  });

  std::vector<plat::GridBand> soundingBands, groupBands;
  for (size_t i = 0; i < columns.size(); ++i) {
    const Column& c = columns[i];
    picture.columns.push_back(c.kind);
    const bool newSounding = i == 0 || columns[i - 1].sounding != c.sounding;
    if (newSounding) soundingBands.push_back({"Зондирование " + c.sounding, 0});
    // A new sounding opens a group band even when the group stays the same, so no group band runs
    // across two soundings. Columns 1A RE1, 1A ST1, 2A RE1 give sounding spans of 2 and 1 and
    // group spans of 1, 1 and 1.
    if (newSounding || columns[i - 1].group != c.group)
      groupBands.push_back({c.group == reg::Group::Results ? "результаты" : "сырые данные", 0});
    ++soundingBands.back().span;
    ++groupBands.back().span;
  }
  picture.bands = {soundingBands, groupBands};
  picture.rowHeader = "День";

  std::map<std::tuple<std::string, int, std::string>, size_t> at;  // sounding, group, kind: its column
  for (size_t i = 0; i < columns.size(); ++i)
    at[{columns[i].sounding, static_cast<int>(columns[i].group), columns[i].kind}] = i;
  // Each day gets a row, with or without files, so that day d is found at index d - 1 below.
  for (int day = 1; day <= month.days; ++day) {
    char label[12];
    std::snprintf(label, sizeof label, "%02d", day);
    picture.rows.push_back({label, std::vector<plat::GridCell>(columns.size())});
  }
  picture.asideCaption = "Файлы вне дней месяца";
  size_t deletable = 0, unsaved = 0;
  std::vector<std::string> single, damaged;
  for (const OverviewFile& file : month.files) {
    if (file.onStation && saved(file.state)) ++deletable;
    if (file.onStation && file.state == FileState::Fresh) ++unsaved;
    // A subset of the deletable files: those for which exactly one good copy is known. Damaged
    // files, in contrast, are listed whether or not they are still on the station.
    if (file.onStation && saved(file.state) && file.goodCopies.size() == 1) single.push_back(file.name);
    if (file.state == FileState::Damaged) damaged.push_back(file.name);
    // A file without a day must leave the loop here, since its row index would be -1.
    if (file.day == 0) {
      picture.aside.push_back({file.name, {cellOf(file, month)}});
      continue;
    }
    // The lookup relies on the overview being consistent: the file's sounding is listed in
    // month.soundings, which gave it a column above, and its day is not beyond month.days.
    const auto column = at.find({file.sounding, static_cast<int>(file.group), file.kind});
    plat::GridCell& cell = picture.rows[static_cast<size_t>(file.day - 1)].cells[column->second];
    // Twins that differ in case alone share a cell: the state later in the
    // legend shows, the details name both.
    if (cell.state == plat::GridCell::kNoState || stateIndex(file.state) > cell.state) {
      cell = cellOf(file, month);
    } else {
      cell.details += "\n\n" + fileDetails(file, month);
    }
  }
  picture.summary.push_back("Можно удалить (сохранены, копия подтверждена): " + filesText(deletable) +
                            "; новых, не сохранённых: " + filesText(unsaved) + ".");
  picture.summary.push_back("Только одна копия: " + filesText(single.size()) +
                            (single.empty() ? "" : " (" + namesText(single) + ")") + ".");
  picture.summary.push_back("Повреждено: " + filesText(damaged.size()) +
                            (damaged.empty() ? "" : " (" + namesText(damaged) + ")") + ".");
  picture.summary.push_back("Число в клетке: сколько целых копий файла знает реестр.");
  return picture;
}

}  // namespace overview
