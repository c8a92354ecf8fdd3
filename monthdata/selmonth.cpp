#include "monthdata/selmonth.h"

#include <algorithm>

#include "platform/DateTime.h"
#include "platform/Ports.h"

void TfmMonth::SetMonth(plat::TDateTime Month) {
  const plat::DateParts parts = plat::decodeDateTime(Month);
  int year = parts.year, month = parts.month;
  // The spins cannot show a year outside their range; a month before it
  // opens at the first month offered, a month after it at the last, so the
  // spins and CurYear/CurMonth always agree.
  if (year < kMinYear) {
    year = kMinYear;
    month = 1;
  } else if (year > kMaxYear) {
    year = kMaxYear;
    month = 12;
  }
  CurYear = static_cast<uint16_t>(year);
  CurMonth = static_cast<uint16_t>(month);
  // Initial values are shown as they are: no change rule applies here.
  seYear = year;
  seMonth = month;
}

void TfmMonth::seYearChange(int value) {
  value = std::clamp(value, kMinYear, kMaxYear);
  seYear = value;
  // A spin pressed at its bound does not change, so nothing happens.
  if (value == CurYear) return;
  // Stepping the year up shows January of the new year, down December.
  seMonth = value > CurYear ? 1 : 12;
  CurMonth = static_cast<uint16_t>(seMonth);
  CurYear = static_cast<uint16_t>(value);
}

void TfmMonth::seMonthChange(int value) {
  if (value >= 13) {
    // One step past December carries into January of the next year. In the
    // last year offered there is no next year: the dialog stays at December
    // 2103 rather than jump back to January of the same year.
    if (CurYear < kMaxYear) {
      ++CurYear;
      seYear = CurYear;
      seMonth = 1;
    } else {
      seMonth = 12;
    }
  } else if (value <= 0) {
    // One step before January carries into December of the year before; in
    // the first year offered the dialog stays at January 1998.
    if (CurYear > kMinYear) {
      --CurYear;
      seYear = CurYear;
      seMonth = 12;
    } else {
      seMonth = 1;
    }
  } else {
    seMonth = value;
  }
  CurMonth = static_cast<uint16_t>(seMonth);
}

int TfmMonth::FormKeyDown(Key key, bool& handled) {
  switch (key) {
    case Key::Enter:
      handled = true;
      return plat::IDOK;  // clicks "Ага"
    case Key::Escape:
      handled = true;
      return plat::IDCANCEL;  // clicks "В другой раз"
    case Key::Delete:
      handled = true;  // discarded: the spins take no typed changes
      return 0;
    case Key::Other:
      break;
  }
  handled = false;
  return 0;
}

bool ChooseMonth(TBackFrm* /*Owner*/, plat::TDateTime& Month) {
  if (Month < 0) return false;
  TfmMonth form;
  form.SetMonth(Month);
  if (plat::ui().showMonthDialog(form) == plat::IDCANCEL) return false;
  // The handlers keep the spins in range; a view that set them directly
  // still yields a real month.
  const int year = std::clamp(form.seYear, TfmMonth::kMinYear, TfmMonth::kMaxYear);
  const int month = std::clamp(form.seMonth, 1, 12);
  Month = plat::encodeDate(year, month, 1);
  return true;
}
