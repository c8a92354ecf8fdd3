// TAboutBox: the About window's logic: its texts, the link labels and the
// link table, and the handlers that close it or open a link.
//
// The view (the desktop program's About window) shows the box through
// plat::ui().showAboutBox, forwards clicks and keys to the handlers below,
// and closes as soon as IsClosed() turns true. Links open through the
// shell port (plat::shell().openLink); its result is ignored, so a link
// closes the window even when nothing on the machine can open it.
#pragma once

#include <array>
#include <string>

class TAboutBox {
 public:
  /// A link label: component name, Tag (index into the link table), hint
  /// and the address it shows.
  struct LinkLabel {
    const char* name;
    int Tag;
    const char* hint;
    const char* caption;
  };

  TAboutBox();

  /// The link of a Tag (1..4), "" for any other Tag.
  static std::string LinkOf(int tag);
  /// The link labels from top to bottom.
  static const std::array<LinkLabel, 4>& LinkLabels();

  // --- handlers ---------------------------------------------------------------
  /// A click on the window, its panels, the picture or "Возврат".
  void OKButtonClick() { closed_ = true; }
  /// Any character key closes the window, whatever the key.
  void FormKeyPress(char32_t key) { (void)key; closed_ = true; }
  /// A click on a link label: opens its link and closes the window; a Tag
  /// outside 1..4 does nothing.
  void lbInternetClick(int tag);

  bool IsClosed() const { return closed_; }

  // --- texts ------------------------------------------------------------------
  std::string Caption;      // the window caption
  std::string ProductName;  // the product line
  std::string Label1;       // the maker's name
  std::string Label2;       // "Возврат"
  std::string Panel1Hint;   // the contact panel's hint

 private:
  bool closed_ = false;
};
