// Files that may have decayed on the station's disk: marked as saved, time
// and size as marked, but the content no longer the one marked. Nobody who
// keeps time stamps wrote them, so a save must not replace their good
// copies with them unasked.
#pragma once

#include <string>
#include <vector>

class TBackFrm;

/// The files (names in the month folder) of WorkMonth's group whose
/// content changed under their marked time and size, and of which the
/// register holds a verified copy.
std::vector<std::string> DecayedFilesWithCopies(TBackFrm& w, bool results);

/// "Файл изменился, а время записи прежнее: возможно, он повреждён" for
/// one file or a few (named, counted).
std::string DecayedFilesText(const std::vector<std::string>& names);

/// Asks whether such files may replace their saved copies (No is the
/// default: the good copy stays); true on Yes.
bool ReplaceCopiesOfDecayed(TBackFrm& w, const std::vector<std::string>& names, const std::string& caption);

/// The sources of a save or an archive (masks and paths of one month
/// folder) with the named files left out: a mask among them becomes the
/// list of its other files.
std::vector<std::string> WithoutFiles(const std::vector<std::string>& sources, const std::vector<std::string>& names);
