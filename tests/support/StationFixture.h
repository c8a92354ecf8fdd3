// A workstation in a temporary folder for the tests of the main window's logic
// and of the month data.
//
// Drive table: C: fixed (host folder "c"), A: removable ("a"), N: network
// ("net"), E: CD-ROM ("cd"), R: RAM disk ("ram"); D: is not in the table.
// The station root is C:\STATION\ with RESULT\ and DATA\, the program runs
// in C:\STATION\BACKUP. The settings files live in the configuration folder
// "config". The fake Ui and a fixed clock (5 April 2001 14:03:27) are
// installed for the test and the previous ports restored afterwards; a
// dialog nobody answered fails the test at its end (see FakeUi).
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "support/FakeUi.h"
#include "platform/Ports.h"
#include "support/DriveTable.h"
#include "support/FixedClock.h"
#include "support/TempDir.h"
#include "support/WorkingFolder.h"

class StationTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Writes a settings file (UTF-8) into the configuration folder.
  void writeConfig(const std::string& name, const std::string& text) const;
  /// AE_STN.INI with a valid index (20480).
  void writeValidStation() const { writeConfig("AE_STN.INI", "[STATION]\nINDEX=20480\n"); }
  /// Runs the program from another host folder (relative to the temp root).
  void runFrom(const std::string& relativeHostDir) const;
  /// The host path of a file of drive C: ("STATION/ARCHIVE/2001/200103.LOG").
  std::filesystem::path onC(const std::string& relative) const { return tmp.path() / "c" / relative; }

  testing_support::TempDir tmp;
  testing_support::FakeUi ui;
  testing_support::FixedClock clock;

 private:
  plat::Ports saved_;
  testing_support::WorkingFolder workingFolder_;  // back before the temporary folder goes
};
