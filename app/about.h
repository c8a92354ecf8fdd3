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

#include "platform/Dialogs.h"

class TAboutBox final : public plat::AboutBoxLogic {
 public:
  TAboutBox();

  /// The link of a Tag (1..4), "" for any other Tag.
  static std::string LinkOf(int tag);
  /// The link labels from top to bottom.
  static const std::array<LinkLabel, 4>& LinkLabels();
  const std::array<LinkLabel, 4>& Links() const override { return LinkLabels(); }

  // --- handlers ---------------------------------------------------------------
  /// A click on the window, its panels, the picture or "Возврат".
  void OKButtonClick() override { closed_ = true; }
  /// Any character key closes the window, whatever the key.
  void FormKeyPress(char32_t key) override { (void)key; closed_ = true; }
  /// A click on a link label: opens its link and closes the window; a Tag
  /// outside 1..4 does nothing.
  void lbInternetClick(int tag) override;

  bool IsClosed() const override { return closed_; }

 private:
  bool closed_ = false;
};
