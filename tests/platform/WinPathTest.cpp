// Windows path rules: splitting, masks and full-path expansion.
#include <gtest/gtest.h>

#include <string>

#include "platform/WinPath.h"

namespace {

using namespace plat;

TEST(WinPath, UpperCasingAndComparisonTouchOnlyLatinLetters) {
  EXPECT_EQ(upperLatin("c:\\station\\Архив\\0103abc.re1"), "C:\\STATION\\Архив\\0103ABC.RE1");
  EXPECT_TRUE(sameText("c:\\Station\\", "C:\\STATION\\"));
  EXPECT_FALSE(sameText("C:\\архив", "C:\\АРХИВ"));  // Cyrillic compares exactly
  EXPECT_FALSE(sameText("C:\\A", "C:\\A\\"));
}

TEST(WinPath, TrailingBackslash) {
  // An empty path does not stay empty: it becomes a lone backslash, which is a rooted path and no
  // longer a relative one.
  EXPECT_EQ(includeTrailingBackslash(""), "\\");
  EXPECT_EQ(includeTrailingBackslash("D:"), "D:\\");
  EXPECT_EQ(includeTrailingBackslash("D:\\"), "D:\\");
  EXPECT_EQ(excludeTrailingBackslash("C:\\A\\"), "C:\\A");
  EXPECT_EQ(excludeTrailingBackslash("C:\\A\\\\"), "C:\\A\\");  // only one
  EXPECT_EQ(excludeTrailingBackslash(""), "");
}

TEST(WinPath, SplitsPathsTheWayTheLibraryDoes) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* drive;
    const char* ext;
  };
  // In each row folder + name gives back the path, so nothing is lost or added. The drive overlaps
  // them: for \\server\share it is the whole path, although the name is share. The extension is
  // looked for in the name only, so the dot in DIR.X does not count.
  const Case cases[] = {
      {"C:\\A\\B.TXT", "C:\\A\\", "B.TXT", "C:", ".TXT"},
      {"C:NAME.RE1", "C:", "NAME.RE1", "C:", ".RE1"},
      {"C:\\", "C:\\", "", "C:", ""},
      {"NAME", "", "NAME", "", ""},
      {"..\\RESULT\\0403\\0403????.RE?", "..\\RESULT\\0403\\", "0403????.RE?", "", ".RE?"},
      {"C:\\DIR.X\\NAME", "C:\\DIR.X\\", "NAME", "C:", ""},
      {"\\\\server\\share\\dir\\f.zip", "\\\\server\\share\\dir\\", "f.zip", "\\\\server\\share", ".zip"},
      {"\\\\server\\share", "\\\\server\\", "share", "\\\\server\\share", ""},
      {"C:\\ARCHIVE\\2001\\200103.LOG", "C:\\ARCHIVE\\2001\\", "200103.LOG", "C:", ".LOG"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(extractFilePath(c.path), c.folder);
    EXPECT_EQ(extractFileName(c.path), c.name);
    EXPECT_EQ(extractFileDrive(c.path), c.drive);
    EXPECT_EQ(extractFileExt(c.path), c.ext);
  }
  EXPECT_TRUE(hasWildcards("C:\\RESULT\\0103????.RE?"));
  EXPECT_TRUE(hasWildcards("*"));
  EXPECT_FALSE(hasWildcards("C:\\A?B\\NAME.TXT"));  // only the name part counts
}

TEST(WinPath, MasksMatchLikeFindFirstFile) {
  struct Case {
    const char* name;
    const char* mask;
    bool match;
  };
  const Case cases[] = {
      {"0103011A.RE1", "0103????.RE?", true},
      {"0103011a.re1", "0103????.RE?", true},  // case-insensitive
      {"0103011A.RE12", "0103????.RE?", false},
      {"0103011.RE1", "0103????.RE?", false},  // '?' is exactly one character
      {"0103011A.RE", "0103????.RE?", false},  // also at the end
      {"0203011A.RE1", "0103????.RE?", false},
      {"0103011A.ED1", "0103????.RE?", false},
      {"0103011A.CMT", "0103????.CMT", true},
      {"0103ДЕНЬ.RE1", "0103????.RE?", true},  // '?' takes a whole Cyrillic letter
      {"0103ДЕНЬ.RE1", "0103??????.RE?", false},
      {"ИМЯ.TXT", "имя.txt", false},  // Cyrillic is not folded
      {"README", "*.*", true},         // names without a dot too
      {"A.B.C", "*.*", true},
      {"README", "*", true},
      {".", "*", true},
      {"README", "READ*.*", true},  // a trailing ".*" also matches no extension
      {"README", "*.", true},       // "X." matches a name without extension
      {"READ.ME", "*.", false},
      {"200103RES.ZIP", "*RES.ZIP", true},
      {"200103RES.ZIP", "2001??R*.zip", true},
      {"200103RAW.ZIP", "*RES.ZIP", false},
      {"abcabcabd", "*abd", true},  // backtracking over an earlier partial match
      {"", "*", true},
      {"", "?", false},
  };
  for (const Case& c : cases) {
    // The name alone would not tell the rows apart, as README and 200103RES.ZIP occur more than
    // once.
    SCOPED_TRACE(std::string(c.name) + " ~ " + c.mask);
    EXPECT_EQ(matchesMask(c.name, c.mask), c.match);
  }
}

// The current folder is passed in, so Windows paths can be expanded on a host that has no drives.
// Only one such folder is given, so a drive-relative path on another drive, such as D:ZIP\, starts
// from that drive's root.
TEST(WinPath, ExpandsAgainstTheCurrentFolder) {
  struct Case {
    const char* path;
    const char* current;
    const char* full;
  };
  // In the first row ".." drops BACKUP from C:\STATION\BACKUP and the rest is appended, wildcards
  // untouched. In \\server\share\a\..\..\b the first ".." drops a, the second has nothing left to
  // drop, and b lands under the share. A trailing backslash follows the input ("..\" against
  // ".."), except that a bare drive root keeps its own, as for "C:\..".
  const Case cases[] = {
      {"..\\RESULT\\0403\\0403????.RE?", "C:\\STATION\\BACKUP", "C:\\STATION\\RESULT\\0403\\0403????.RE?"},
      {"..\\RESULT\\0403\\0403????.RE?", "C:\\STATION\\BACKUP\\", "C:\\STATION\\RESULT\\0403\\0403????.RE?"},
      {"NAME.TXT", "C:\\STATION\\BACKUP", "C:\\STATION\\BACKUP\\NAME.TXT"},
      {".\\A\\.\\B", "C:\\X", "C:\\X\\A\\B"},
      {"\\ARCHIVE\\", "C:\\STATION\\BACKUP", "C:\\ARCHIVE\\"},  // rooted; trailing backslash kept
      {"D:\\", "C:\\STATION", "D:\\"},
      {"D:", "C:\\STATION", "D:\\"},           // another drive: its root
      {"D:ZIP\\", "C:\\STATION", "D:\\ZIP\\"},
      {"C:DATA", "C:\\STATION\\BACKUP", "C:\\STATION\\BACKUP\\DATA"},  // same drive: current folder
      {"c:data", "C:\\STATION", "C:\\STATION\\data"},
      {"C:\\..", "C:\\STATION", "C:\\"},       // ".." never above the root
      {"..\\..\\..\\..\\X", "C:\\STATION\\BACKUP", "C:\\X"},
      {"..", "C:\\", "C:\\"},
      {"..\\", "C:\\STATION\\BACKUP", "C:\\STATION\\"},
      {"..", "C:\\STATION\\BACKUP", "C:\\STATION"},
      {"C:\\A\\\\B\\", "C:\\", "C:\\A\\B\\"},
      {"C:/STATION/ARCHIVE/", "C:\\", "C:\\STATION\\ARCHIVE\\"},
      {"\\\\server\\share\\a\\..\\..\\b", "C:\\X", "\\\\server\\share\\b"},  // UNC root kept
      {"\\\\server\\share", "C:\\X", "\\\\server\\share"},
      {"\\\\server\\share\\", "C:\\X", "\\\\server\\share\\"},
      {"ДАННЫЕ\\Файл.txt", "C:\\Станция", "C:\\Станция\\ДАННЫЕ\\Файл.txt"},
      {"..\\X", "\\\\server\\share\\dir", "\\\\server\\share\\X"},
      {"\\X", "\\\\server\\share\\dir", "\\\\server\\share\\X"},
      {"", "C:\\STATION", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " in " + c.current);
    EXPECT_EQ(expandFileName(c.path, c.current), c.full);
  }
}

TEST(WinPath, LongPathsAreStillExpanded) {
  // The classic MAX_PATH limit of Windows is 260 characters; the result here has 11 + 300 = 311
  // and must come out neither cut nor empty.
  const std::string longName(300, 'A');
  EXPECT_EQ(expandFileName(longName, "C:\\STATION"), "C:\\STATION\\" + longName);
}

}  // namespace
