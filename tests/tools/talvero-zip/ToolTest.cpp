// talvero-zip from the command line: list, comment and span with scripted
// answers, as an operator or a test script uses it.
#include "support/DriveTable.h"
#include "support/ZipTestSupport.h"

using namespace ziptest;
namespace fs = std::filesystem;

namespace {

class Tool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(std::string(TALVERO_BIN_DIR) + "/talvero-zip"))
      GTEST_SKIP() << "talvero-zip is not built";
    tmp.make("c");
    tmp.make("disk1");
    tmp.make("disk2");
    tmp.make("disk3");
    testing_support::DriveTable()
        .fixed('C', tmp.path() / "c")
        .removable('A', tmp.path() / "disk1", 300000)
        .writeInto(tmp.path() / "config");
  }
  /// Runs the tool in C:\ with the answers given; its exit status.
  int tool(const std::string& arguments, const std::string& answers = "") {
    std::string command = "cd " + quote((tmp.path() / "c").string()) + " && " +
                          quote(std::string(TALVERO_BIN_DIR) + "/talvero-zip") + " --config-dir " +
                          quote((tmp.path() / "config").string());
    if (!answers.empty()) command += " --answers " + quote(tmp.write("answers.txt", answers).string());
    return run(command + " " + arguments + " 2>/dev/null", &output);
  }
  testing_support::TempDir tmp;
  std::string output;
};

}  // namespace

TEST_F(Tool, ListAndComment) {
  tmp.write("c/ARC.ZIP", buildArchive({{"RESULT/A.RE1", "abc", 3, 30}, {"B.TXT", "", 3, 30}}, "two\nlines"));
  ASSERT_EQ(tool("list 'C:\\ARC.ZIP'"), 0) << output;
  EXPECT_EQ(output,
            "RESULT\\\\A.RE1\t3\t3\t352441c2\n"
            "B.TXT\t0\t0\t00000000\n"
            "COMMENT\ttwo\\nlines\n"
            "ENTRIES\t2\n"
            "DISK\t0\n");

  ASSERT_EQ(tool("comment " + quote((tmp.path() / "c" / "ARC.ZIP").string()) + " 'новый'"), 0) << output;
  EXPECT_EQ(output, "");
  ASSERT_EQ(tool("list 'C:\\ARC.ZIP'"), 0);
  EXPECT_NE(output.find("COMMENT\tновый\n"), std::string::npos) << output;

  tmp.write("c/BAD.ZIP", "not an archive at all");
  EXPECT_EQ(tool("list 'C:\\BAD.ZIP'"), 1);
  EXPECT_EQ(output, "ERROR\t\"C:\\\\BAD.ZIP\"\\nне является нормальным Zip архивом.\n");

  EXPECT_EQ(tool("list"), 2);
  EXPECT_EQ(tool("frobnicate X"), 2);
  EXPECT_EQ(tool("list /nowhere/X.ZIP"), 2);  // a host path on no drive
}

TEST_F(Tool, SpanWithScriptedDiskettes) {
  tmp.write("c/SRC.ZIP", buildArchive({{"A.BIN", randomBytes(400000, 5), 3, 30}}));
  const std::string answers = "ok\nmedium A: " + (tmp.path() / "disk2").string() + "\nok\n";
  ASSERT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\SET.ZIP'", answers), 0) << output;
  EXPECT_NE(output.find("\tВставьте [ Диск 2 ] архива Zip в дисковод\\nпрежде чем нажать [ OK ] "
                        "для продолжения ...\t0x41\tok\n"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("SPAN\ttrue\n"), std::string::npos) << output;
  EXPECT_TRUE(fs::exists(tmp.path() / "disk2" / "SET.ZIP"));

  // The last disk is in the drive: listing reads the set.
  // The first disk is in the drive: asked for the last one.
  ASSERT_EQ(tool("list 'A:\\SET.ZIP'", "medium A: " + (tmp.path() / "disk2").string() + "\nok\n"), 0);
  EXPECT_NE(output.find("\tЭто [ Диск 1 ] многотомного архива Zip."), std::string::npos) << output;
  EXPECT_NE(output.find("DISK\t1\n"), std::string::npos) << output;
  EXPECT_NE(output.find("ENTRIES\t1\n"), std::string::npos) << output;

  // No answers: the first prompt is refused, and the run says so.
  EXPECT_EQ(tool("span 'C:\\SRC.ZIP' 'A:\\OTHER.ZIP'"), 4);
  EXPECT_NE(output.find("\tcancel\nNOANSWER\n"), std::string::npos) << output;
  EXPECT_NE(output.find("SPAN\tfalse\n"), std::string::npos) << output;
}
