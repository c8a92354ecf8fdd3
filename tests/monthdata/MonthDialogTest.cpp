// The month dialog's rules and ChooseMonth.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/StationFixture.h"
#include "monthdata/selmonth.h"
#include "platform/DateTime.h"

namespace {

// The defaulted comparison lets EXPECT_EQ check year and month in one step; the stream operator
// below makes a failure readable.
struct Shown {
  int year, month;
  bool operator==(const Shown&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Shown& s) { return out << s.year << "-" << s.month; }

// What the spins show, checked against the month last accepted.
Shown shown(const TfmMonth& form) {
  // A refused step must put the spins back as well: asking for 2104 from June 2103 has to leave
  // both pairs at 2103-6.
  EXPECT_EQ(form.CurYear, form.seYear);
  EXPECT_EQ(form.CurMonth, form.seMonth);
  return {form.seYear, form.seMonth};
}

TEST(MonthDialog, SetMonthShowsTheMonthGiven) {
  struct Case {
    plat::TDateTime month;
    Shown expected;
  };
  // The range runs from January 1998 to December 2103, and a date outside it is moved to the
  // nearer end. Day and time of day play no part. The value 0 is the epoch day in 1899, so it
  // lands on the first month.
  const Case cases[] = {
      {plat::encodeDate(2001, 3, 15) + 0.5, {2001, 3}},
      {plat::encodeDate(2001, 12, 31), {2001, 12}},  // no change rule on opening
      {plat::encodeDate(1998, 1, 1), {1998, 1}},
      {plat::encodeDate(2103, 12, 31), {2103, 12}},
      {plat::encodeDate(1995, 6, 1), {1998, 1}},  // before the range: its first month
      {0, {1998, 1}},
      {plat::encodeDate(2150, 6, 1), {2103, 12}},  // after it: its last month
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.month);
    TfmMonth form;
    form.SetMonth(c.month);
    EXPECT_EQ(shown(form), c.expected);
  }
}

TEST(MonthDialog, StepsCarryAcrossYearsAndStopAtTheRangesEnds) {
  enum Spin { Year, Month };
  // value is what the spin holds after the click, before any correction, so a month of 0 or 13 is
  // a legitimate input.
  struct Case {
    const char* name;
    Shown start;
    Spin spin;
    int value;
    Shown expected;
  };
  // A month step carries into the neighbouring year: 13 from 2001-12 gives 2002-1. A year step
  // also moves the month to the adjoining end, January going up and December going down. A step
  // that would leave the range changes nothing, not even the month: 2104 from 2103-6 stays at
  // June.
  const Case cases[] = {
      {"month up from December", {2001, 12}, Month, 13, {2002, 1}},
      {"month down from January", {2002, 1}, Month, 0, {2001, 12}},
      {"month step inside the year", {2001, 3}, Month, 4, {2001, 4}},
      {"year up shows January", {2001, 3}, Year, 2002, {2002, 1}},
      {"year down shows December", {2001, 3}, Year, 2000, {2000, 12}},
      {"year up from December", {2001, 12}, Year, 2002, {2002, 1}},
      {"into the last year", {2102, 12}, Month, 13, {2103, 1}},
      {"December 2103 stepped up stays", {2103, 12}, Month, 13, {2103, 12}},
      {"January 1998 stepped down stays", {1998, 1}, Month, 0, {1998, 1}},
      {"year spin at its top", {2103, 6}, Year, 2104, {2103, 6}},
      {"year spin at its bottom", {1998, 6}, Year, 1997, {1998, 6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TfmMonth form;
    // Sets the month the step is measured from; the same spin value means up or down depending on
    // it.
    form.SetMonth(plat::encodeDate(c.start.year, c.start.month, 1));
    if (c.spin == Year)
      form.seYearChange(c.value);
    else
      form.seMonthChange(c.value);
    EXPECT_EQ(shown(form), c.expected);
  }
}

TEST(MonthDialog, KeysClickTheButtonsAndDeleteIsDiscarded) {
  TfmMonth form;
  bool handled = false;
  EXPECT_EQ(form.FormKeyDown(TfmMonth::Key::Enter, handled), plat::IDOK);
  EXPECT_TRUE(handled);
  EXPECT_EQ(form.FormKeyDown(TfmMonth::Key::Escape, handled), plat::IDCANCEL);
  EXPECT_TRUE(handled);
  form.SetMonth(plat::encodeDate(2001, 3, 1));
  // Delete is swallowed: it is reported as handled, yet gives no button result and leaves the
  // month alone. An unknown key also returns 0 but is not handled, and since handled is still true
  // from the call before, the method must clear it itself.
  EXPECT_EQ(form.FormKeyDown(TfmMonth::Key::Delete, handled), 0);
  EXPECT_TRUE(handled);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(shown(form), (Shown{2001, 3}));
  EXPECT_EQ(form.FormKeyDown(TfmMonth::Key::Other, handled), 0);
  EXPECT_FALSE(handled);
}

using ChooseMonthTest = StationTest;

TEST_F(ChooseMonthTest, ConfirmedMonthIsItsFirstDayAtMidnight) {
  plat::TDateTime month = plat::encodeDate(2001, 12, 15) + 0.75;
  // The callback plays the user. December plus one passes 13 to the spin, which carries to January
  // 2002.
  ui.monthDialog = [](plat::MonthDialogLogic& form) {
    form.seMonthChange(form.seMonth + 1);  // one step up from December
    return plat::IDOK;
  };
  EXPECT_TRUE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, plat::encodeDate(2002, 1, 1));
  // The event holds the month at opening, not the one chosen.
  EXPECT_EQ(ui.events, std::vector<std::string>{"MONTH\t2001-12"});

  // Confirms without touching the spins, showing that the day is still reduced to the 1st.
  ui.monthDialog = [](plat::MonthDialogLogic& form) {
    bool handled = false;
    return form.FormKeyDown(TfmMonth::Key::Enter, handled);
  };
  month = plat::encodeDate(2001, 3, 15);
  EXPECT_TRUE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, plat::encodeDate(2001, 3, 1));
}

TEST_F(ChooseMonthTest, CancelKeepsTheMonth) {
  const plat::TDateTime start = plat::encodeDate(2001, 3, 15);
  plat::TDateTime month = start;
  // The form really changes to 2005, so an untouched month proves that the result is copied out
  // only on confirmation.
  ui.monthDialog = [](plat::MonthDialogLogic& form) {
    form.seYearChange(2005);
    return plat::IDCANCEL;
  };
  EXPECT_FALSE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, start);
}

TEST_F(ChooseMonthTest, NegativeMonthShowsNothing) {
  // The empty event list below shows that the dialog was never opened, rather than opened and
  // cancelled.
  plat::TDateTime month = -1;
  EXPECT_FALSE(ChooseMonth(nullptr, month));
  EXPECT_EQ(month, -1);
  EXPECT_TRUE(ui.events.empty());
}

}  // namespace
