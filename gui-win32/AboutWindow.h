// AboutWindow: the view of the About window TAboutBox.
//
// Dark brown window with two panels: on the left a picture and "Возврат",
// on the right (light, sunken) the product line, the maker's name and the
// four link labels with their hints, drawn as the Qt program draws them.
// A click on a link goes to the box's lbInternetClick; any other click and
// any typed key to OKButtonClick / FormKeyPress; the window closes as soon
// as the box says it is closed (or by its close button).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "platform/Dialogs.h"

#include "gui-win32/DialogWindow.h"

namespace wingui {

class AboutWindow final : public DialogWindow {
 public:
  static constexpr int kClientWidth = 352, kClientHeight = 163;

  explicit AboutWindow(plat::AboutBoxLogic& box);
  ~AboutWindow() override;

  /// Where the link labels stand (client pixels), top to bottom.
  const std::array<RECT, 4>& linkBounds() const { return links_; }

 protected:
  Frame frame() const override;
  bool build() override;
  void command(int id, int code) override;
  bool message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;
  bool usesDialogKeys() const override { return false; }

 private:
  void layOut(HDC dc);
  void addHints();
  void paint(HDC dc);
  void clicked(POINT at);
  void closeIfDone();

  plat::AboutBoxLogic& box_;
  HFONT productFont_, makerFont_, linkFont_, returnFont_;
  RECT product_{}, maker_{};
  std::array<RECT, 4> links_{};
  HWND hints_ = nullptr;
  std::vector<std::wstring> hintTexts_;
};

}  // namespace wingui
