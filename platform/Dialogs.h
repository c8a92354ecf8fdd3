// The dialogs the Ui port shows, as their views see them: what a view
// shows and the handlers it forwards the operator's clicks and keys to.
// The dialogs' logic (the month dialog, the archive progress dialog, the
// About window) implements them above this layer; a view never needs more.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/Rect.h"

namespace plat {

/// The month dialog: a year spin and a month spin whose changes and keys
/// the logic rules.
class MonthDialogLogic {
 public:
  /// The years the year spin offers.
  static constexpr int kMinYear = 1998, kMaxYear = 2103;
  /// The values the month spin steps to: one step past either end of the
  /// year, which the logic carries into the next or previous year.
  static constexpr int kMonthSpinMin = 0, kMonthSpinMax = 13;

  /// The window as the form lays it out, in pixels of its client area; the
  /// controls are laid out for an 11-pixel font. No close button: the
  /// dialog is answered by its buttons or by Enter and Escape.
  struct Control {
    int left, top, width, height;
    const char* caption;
  };
  static constexpr const char* kCaption = "Задайте месяц";
  static constexpr int kClientWidth = 125, kClientHeight = 159;
  static constexpr int kFontPixels = 11;
  static constexpr Control kYearSpin{8, 24, 57, 22, ""};
  static constexpr Control kMonthSpin{80, 24, 41, 22, ""};
  static constexpr Control kOkButton{26, 72, 75, 25, "Ага"};          // the default button
  static constexpr Control kCancelButton{25, 112, 75, 25, "В другой раз"};  // has the focus at first

  /// The spins' values as the view shows them. A view sets them through
  /// the handlers, which apply the change rules; a view that is told a
  /// whole month (the headless driver's answer) sets them directly.
  int seYear = kMinYear;
  int seMonth = 1;

  /// The operator changed the year spin to `value`.
  virtual void seYearChange(int value) = 0;
  /// The operator changed the month spin to `value` (0..13: one step past
  /// either end, which the logic carries into the next or previous year).
  virtual void seMonthChange(int value) = 0;

  enum class Key { Enter, Escape, Delete, Other };
  /// A key pressed in the dialog: the modal result it produces (IDOK,
  /// IDCANCEL), or 0 when the dialog goes on (`handled`: the key is
  /// swallowed).
  virtual int FormKeyDown(Key key, bool& handled) = 0;

  virtual ~MonthDialogLogic() = default;
};

/// The archive progress dialog: a text line, a progress bar and a cancel
/// button, laid out by the logic; the view shows them as they stand.
class ProgressDialogLogic {
 public:
  /// The platform's default button size.
  static constexpr int kButtonWidth = 75;
  static constexpr int kButtonHeight = 25;

  struct Label {
    std::string Caption;
    int Left = 0, Top = 0, Width = 0;
  };
  struct ProgressBar {
    int Left = 0, Top = 0, Width = 0;
    int32_t Min = 0, Max = 100, Position = 0;  // the platform's initial range
  };
  struct Button {
    std::string Caption;
    int Left = 0, Top = 0, Width = kButtonWidth, Height = kButtonHeight;
    bool Default = false;
  };

  std::string Caption;  // the application title
  bool StayOnTop = true;
  bool Visible = false;
  Rect Bounds;          // position and (client) size on the screen
  Label label;
  Button button;
  ProgressBar bar;

  /// The cancel button was clicked (or the window closed).
  virtual void bnCancelClick() = 0;

  virtual ~ProgressDialogLogic() = default;
};

/// The About window: its texts, its link labels, and the handlers that
/// close it or open a link.
class AboutBoxLogic {
 public:
  /// A link label: component name, Tag (index into the link table), hint
  /// and the address it shows.
  struct LinkLabel {
    const char* name;
    int Tag;
    const char* hint;
    const char* caption;
  };

  std::string Caption;      // the window caption
  std::string ProductName;  // the product line
  std::string Label1;       // the maker's name
  std::string Label2;       // "Возврат"
  std::string Panel1Hint;   // the contact panel's hint

  /// The link labels from top to bottom.
  virtual const std::array<LinkLabel, 4>& Links() const = 0;

  /// A click on the window, its panels, the picture or "Возврат".
  virtual void OKButtonClick() = 0;
  /// A character key pressed in the window.
  virtual void FormKeyPress(char32_t key) = 0;
  /// A click on a link label (its Tag).
  virtual void lbInternetClick(int tag) = 0;
  /// Whether the window is to close now.
  virtual bool IsClosed() const = 0;

  virtual ~AboutBoxLogic() = default;
};

}  // namespace plat
