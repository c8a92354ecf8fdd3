/*
 * Merges what the station, the copies, the deletions and the restores tell of a month into one
 * list of files, each with a state. buildOverview takes the station's files first, then adds names
 * found only in deletions, copies or restores, so the station's entry wins over the others. For
 * each file findCopies sorts the matching copies into good and damaged ones, and stationState or
 * goneState derives the state from those lists, the mark and the newest restore. Day and sounding
 * are read from the names last, just before the sort that relies on them.
 */
#include "commands/overview/MonthOverview.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <tuple>

#include "platform/DateTime.h"

namespace overview {
namespace {

// The content a file is known by: the mark's digest, else a copy's CRC,
// else only its time.
struct Wanted {
  std::string name;
  int64_t size = 0;
  int32_t dosTime = 0;
  // When a digest is given it alone decides, and neither CRC nor time is consulted as a fallback;
  // the CRC likewise overrides the time.
  std::optional<uint64_t> digest;
  std::optional<uint32_t> crc32;
};

std::string upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

bool isArchive(reg::CopyKind kind) { return kind != reg::CopyKind::SavedFolder; }

// Name and size must match in every case, and the name is compared with its letter case. After
// that the strongest knowledge in `wanted` decides.
bool holds(const reg::FileFact& f, const Wanted& w, reg::Group group, const std::vector<reg::CopyRecord>& copies) {
  if (f.name != w.name || f.size != w.size) return false;
  if (w.digest) {
    if (f.digest) return *f.digest == *w.digest;
    // An entry known by its CRC alone holds the content of the digest that
    // another copy gives with that CRC.
    for (const reg::CopyRecord& other : copies) {
      // The copy that links a CRC to the digest must be of the same group, and its file must agree
      // in name, size, digest and CRC. If copy A lists only CRC 77 and copy B lists CRC 77 with
      // the wanted digest, A holds the file too.
      if (other.facts.group != group) continue;
      for (const reg::FileFact& g : other.facts.files)
        if (g.name == w.name && g.size == w.size && g.digest == w.digest && g.crc32 == f.crc32) return true;
    }
    return false;
  }
  if (w.crc32) return f.crc32 == *w.crc32;
  return f.dosTime == w.dosTime;
}

// Fills the copies that hold the file: good ones and those found damaged.
// A copy found damaged is still good for a file its check found intact, as
// it still vouches for it.
void findCopies(OverviewFile& file, const Wanted& wanted, const MonthOverview& month) {
  // Ids are appended, so this must run once per file, on empty lists; a second run would enter the
  // copies twice.
  for (const reg::CopyRecord& copy : month.copies) {
    if (copy.facts.group != file.group) continue;
    const bool held = std::any_of(copy.facts.files.begin(), copy.facts.files.end(),
                                  [&](const reg::FileFact& f) { return holds(f, wanted, file.group, month.copies); });
    if (!held) continue;
    const bool good = !copy.damaged() || month.intactInDamaged(copy.id, file.name);
    (good ? file.goodCopies : file.damagedCopies).push_back(copy.id);
  }
}

// Day and sounding from "yymm" + "dd" + two characters + "." + extension.
void place(OverviewFile& file, reg::MonthKey month, int days) {
  const std::string name = upper(file.name);
  const size_t dot = name.rfind('.');
  // The kind is set for any name with an extension, also when the checks below fail and the file
  // gets no day.
  file.kind = dot == std::string::npos ? "" : name.substr(dot + 1);
  char prefix[24];
  std::snprintf(prefix, sizeof prefix, "%02d%02d", static_cast<int>(month / 100 % 100), static_cast<int>(month % 100));
  // For month 200403 the prefix is "0403", so "04031512.RE1" gives day 15 and sounding "12". A
  // name without a dot fails here as well, since npos is not 8; past this test the name has at
  // least the eight characters read below.
  if (dot != 8 || name.compare(0, 4, prefix) != 0) return;
  if (!std::isdigit(static_cast<unsigned char>(name[4])) || !std::isdigit(static_cast<unsigned char>(name[5]))) return;
  const int day = (name[4] - '0') * 10 + (name[5] - '0');
  if (day < 1 || day > days) return;
  for (size_t i : {6u, 7u})
    if (!std::isalnum(static_cast<unsigned char>(name[i]))) return;
  file.day = day;
  file.sounding = name.substr(6, 2);
}

const RestoreFact* newestRestore(const std::vector<RestoreFact>& restores, reg::Group group, const std::string& name) {
  // On equal times the later one in the list wins. The pointer leads into `restores`, so callers
  // copy the record; null means no restore of that name in the group.
  const RestoreFact* newest = nullptr;
  for (const RestoreFact& r : restores)
    if (r.group == group && r.name == name && (!newest || r.restoredAt >= newest->restoredAt)) newest = &r;
  return newest;
}

int64_t newestVerified(const OverviewFile& file, const std::vector<reg::CopyRecord>& copies) {
  // Stays 0 when the file has no good copy, so a successful restore then counts as the newer event
  // in stationState.
  int64_t newest = 0;
  for (const reg::CopyRecord& copy : copies)
    if (std::find(file.goodCopies.begin(), file.goodCopies.end(), copy.id) != file.goodCopies.end())
      newest = std::max(newest, copy.facts.verifiedAt);
  return newest;
}

// The best evidence among the good copies wins: a check that found the file intact, then an
// archive, then a saved folder. It is called for a marked file, so SavedOnDisk is also the answer
// when no good copy is listed.
FileState savedState(const OverviewFile& file, const MonthOverview& month) {
  bool checked = false, archived = false;
  for (const reg::CopyRecord& copy : month.copies) {
    if (std::find(file.goodCopies.begin(), file.goodCopies.end(), copy.id) == file.goodCopies.end()) continue;
    checked = checked || copy.lastOutcome == reg::Outcome::Intact || month.intactInDamaged(copy.id, file.name);
    archived = archived || isArchive(copy.facts.kind);
  }
  return checked ? FileState::Checked : archived ? FileState::InArchive : FileState::SavedOnDisk;
}

FileState stationState(const OverviewFile& file, Mark mark, const MonthOverview& month) {
  if (mark == Mark::Decayed) return FileState::Damaged;
  // With the newest good copy verified at 400, a restore at 500 gives Restored; once another copy
  // is verified at 600, the state comes from the copies again.
  if (mark == Mark::Holds) {
    // Restored, until a newer copy of it is made.
    if (file.restore && file.restore->restored && file.restore->restoredAt >= newestVerified(file, month.copies))
      return FileState::Restored;
    return savedState(file, month);
  }
  // Unmarked: fresh, unless what was its only copy came back damaged.
  if (file.goodCopies.empty() && (!file.damagedCopies.empty() || (file.restore && !file.restore->restored)))
    return FileState::Damaged;
  return FileState::Fresh;
}

FileState goneState(const OverviewFile& file) {
  // Gone from the station and its copy came back damaged (a restore
  // refused it since), or no copy of it is left readable: lost.
  const bool refused = file.restore && !file.restore->restored &&
                       (!file.deletion || file.restore->restoredAt >= file.deletion->deletedAt);
  // A refused restore counts only from the deletion on: with a deletion at 100, one at 90 is
  // ignored and one at 100 or 120 means damaged. With no deletion recorded, it counts whatever its
  // time.
  if (refused || (file.goodCopies.empty() && !file.damagedCopies.empty())) return FileState::Damaged;
  return FileState::Deleted;
}

}  // namespace

// Only the first two letters of the kind are compared, so "RE1" and "RE2" share rank 0; an unknown
// or empty kind gets 3 and sorts last.
int kindOrder(reg::Group group, const std::string& kind) {
  static const char* const kResults[] = {"RE", "ED", "CM"};
  static const char* const kRaw[] = {"ST", "TL", "CR"};
  const auto& order = group == reg::Group::Results ? kResults : kRaw;
  for (int i = 0; i < 3; ++i)
    if (kind.compare(0, 2, order[i]) == 0) return i;
  return 3;
}

// The pointer leads into `copies` and holds only while that vector is unchanged.
const reg::CopyRecord* MonthOverview::copy(int64_t id) const {
  for (const reg::CopyRecord& c : copies)
    if (c.id == id) return &c;
  return nullptr;
}

// False for an unknown copy and also for an undamaged one, so a caller must test damaged()
// separately to learn whether a copy is good.
bool MonthOverview::intactInDamaged(int64_t copyId, const std::string& name) const {
  const reg::CopyRecord* c = copy(copyId);
  const auto found = foundIntact.find(copyId);
  return c && c->damaged() && found != foundIntact.end() && found->second.count(name) != 0;
}

bool copyHolds(const reg::FileFact& copyFile, const StationFile& file, const std::vector<reg::CopyRecord>& copies) {
  // No CRC is passed, so a file without a digest is matched by its time.
  return holds(copyFile, Wanted{file.name, file.size, file.dosTime, file.digest, std::nullopt}, file.group, copies);
}

MonthOverview buildOverview(const OverviewSources& sources) {
  MonthOverview result;
  result.month = sources.month;
  result.days = plat::daysInMonth(sources.month / 100, sources.month % 100);
  // Copies and intact names must be in place before the first findCopies call, which reads them
  // from `result`.
  result.copies = sources.copies;
  result.foundIntact = sources.foundIntact;
  std::map<std::pair<reg::Group, std::string>, bool> seen;

  for (const StationFile& s : sources.station) {
    OverviewFile file;
    file.group = s.group;
    file.name = s.name;
    file.onStation = true;
    file.size = s.size;
    file.dosTime = s.dosTime;
    // The digest counts only while the mark holds; otherwise the file is matched by name, size and
    // time.
    findCopies(file, Wanted{s.name, s.size, s.dosTime, s.mark == Mark::Holds ? s.digest : std::nullopt, std::nullopt},
               result);
    if (const RestoreFact* r = newestRestore(sources.restores, s.group, s.name)) file.restore = *r;
    file.state = stationState(file, s.mark, result);
    seen[{s.group, s.name}] = true;
    result.files.push_back(std::move(file));
  }

  // Gone from the station: the newest deletion tells how; copies and
  // restores name the rest.
  const auto gone = [&](reg::Group group, const std::string& name) -> OverviewFile* {
    // Returns null for a name still on the station, else its one entry, made on first sight. The
    // pointer is good only until the next call, as adding a file may move the vector's contents.
    if (seen[{group, name}]) {
      for (OverviewFile& f : result.files)
        if (f.group == group && f.name == name) return f.onStation ? nullptr : &f;
    }
    seen[{group, name}] = true;
    OverviewFile file;
    file.group = group;
    file.name = name;
    result.files.push_back(std::move(file));
    return &result.files.back();
  };
  for (const reg::DeletionFacts& d : sources.deletions) {
    for (const reg::DeletedFile& deleted : d.files) {
      OverviewFile* file = gone(d.group, deleted.file.name);
      if (!file || file->deletion) continue;  // newest first: the first one met is the newest
      file->size = deleted.file.size;
      file->dosTime = deleted.file.dosTime;
      file->deletion = DeletionOf{d.deletedAt, d.command, deleted.vouchingCopies};
      std::optional<uint32_t> crc;
      // A CRC of 0 is taken as not recorded; without a digest the match then falls back to the
      // time.
      if (deleted.file.crc32 != 0) crc = deleted.file.crc32;
      findCopies(*file, Wanted{deleted.file.name, deleted.file.size, deleted.file.dosTime, deleted.file.digest, crc},
                 result);
    }
  }
  for (const reg::CopyRecord& copy : sources.copies) {
    for (const reg::FileFact& f : copy.facts.files) {
      // A deletion's facts take precedence over a copy's. The copy being read matches its own
      // file, so the first one fills a list and later copies of that name are skipped.
      OverviewFile* file = gone(copy.facts.group, f.name);
      // The first copy that names it tells its size and content.
      if (!file || file->deletion || !file->goodCopies.empty() || !file->damagedCopies.empty()) continue;
      file->size = f.size;
      file->dosTime = f.dosTime;
      std::optional<uint32_t> crc = f.crc32;
      findCopies(*file, Wanted{f.name, f.size, f.dosTime, f.digest, crc}, result);
    }
  }
  // Gives an entry to names known from restores alone; their size and copies stay unset.
  for (const RestoreFact& r : sources.restores) (void)gone(r.group, r.name);
  // States wait until all sources are read, since goneState weighs copies, deletion and restore
  // together.
  for (OverviewFile& file : result.files) {
    if (file.onStation) continue;
    if (const RestoreFact* r = newestRestore(sources.restores, file.group, file.name)) file.restore = *r;
    file.state = goneState(file);
  }

  for (OverviewFile& file : result.files) place(file, result.month, result.days);
  for (const OverviewFile& file : result.files)
    if (file.day != 0 && std::find(result.soundings.begin(), result.soundings.end(), file.sounding) == result.soundings.end())
      result.soundings.push_back(file.sounding);
  std::sort(result.soundings.begin(), result.soundings.end());
  std::stable_sort(result.files.begin(), result.files.end(), [](const OverviewFile& a, const OverviewFile& b) {
    const auto key = [](const OverviewFile& f) {
      // Files with a day come first, by day and sounding, then results before raw data, then by
      // kind and name; false sorts before true, which puts files without a day at the end.
      return std::make_tuple(f.day == 0, f.day, f.sounding, f.group == reg::Group::Raw, kindOrder(f.group, f.kind), f.kind,
                             f.name);
    };
    return key(a) < key(b);
  });
  return result;
}

}  // namespace overview
