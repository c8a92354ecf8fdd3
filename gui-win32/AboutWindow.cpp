/*
 * Draws the About box with plain GDI calls and passes mouse and keyboard input to the box logic it
 * was given. build measures the texts once and stores their rectangles; painting, hit tests, the
 * hand cursor and the tooltips all work from those, so layOut has to run before any of them. The
 * logic object decides whether the window closes: after each input handed to it, its closed state
 * is asked for.
 */
#include "gui-win32/AboutWindow.h"

#include <windows.h>
#include <commctrl.h>

#include "gui-win32/WideText.h"

namespace wingui {
namespace {

const COLORREF kDarkBrown = RGB(152, 105, 53);
const COLORREF kLight = RGB(248, 231, 216);
const COLORREF kLink = RGB(0, 0, 255);

// The panels and the picture, in client pixels.
constexpr RECT kLeftPanel{0, 0, 111, 163};
// The two panels share the edge at x = 111 and together fill the 352 by 163 client area, which
// painting without a background erase depends on.
constexpr RECT kRightPanel{111, 0, 352, 163};
constexpr RECT kPicture{7, 6, 99, 124};
constexpr RECT kReturnLabel{0, 130, 111, 156};
constexpr int kMargin = 6, kSpacing = 2;

// Left and top edges belong to the rectangle, right and bottom do not, so a point at x = 111 lies
// in the right panel only.
bool inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

void fill(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  FillRect(dc, &r, brush);
  DeleteObject(brush);
}

void ellipse(HDC dc, int left, int top, int width, int height, COLORREF inside, COLORREF edge) {
  HBRUSH brush = CreateSolidBrush(inside);
  HPEN pen = CreatePen(PS_SOLID, 1, edge);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Ellipse(dc, left, top, left + width, top + height);
  // The old objects go back first, because GDI does not delete a brush or pen properly while it is
  // selected into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// A sounding balloon rising over the station, its radiosonde below.
void drawPicture(HDC dc, const RECT& at) {
  // The shapes are laid out on a grid of 92 by 118, the size of kPicture, and scaled to the
  // rectangle given. Multiplying before dividing keeps the integer fractions from falling to zero.
  const int w = at.right - at.left, h = at.bottom - at.top;
  for (int y = 0; y < h; ++y) {  // the sky, dark above, light at the horizon
    // Linear blend by row: with h = 118, row 59 gives red 40 + 130 * 59 / 118 = 105, halfway from
    // 40 to 170.
    const auto mix = [&](int top, int bottom) { return top + (bottom - top) * y / h; };
    fill(dc, RECT{at.left, at.top + y, at.right, at.top + y + 1}, RGB(mix(40, 170), mix(70, 200), mix(140, 235)));
  }
  const int x = at.left, y = at.top;
  ellipse(dc, x + 8 * w / 92, y + 74 * h / 118, 30 * w / 92, 10 * h / 118, RGB(235, 240, 248), RGB(235, 240, 248));
  ellipse(dc, x + 52 * w / 92, y + 60 * h / 118, 34 * w / 92, 11 * h / 118, RGB(235, 240, 248), RGB(235, 240, 248));
  ellipse(dc, x + 24 * w / 92, y + 8 * h / 118, 44 * w / 92, 50 * h / 118, RGB(240, 225, 190), RGB(120, 90, 50));
  HPEN string = CreatePen(PS_SOLID, 1, RGB(60, 50, 40));
  HGDIOBJ oldPen = SelectObject(dc, string);
  MoveToEx(dc, x + 46 * w / 92, y + 58 * h / 118, nullptr);
  LineTo(dc, x + 46 * w / 92, y + 92 * h / 118);
  SelectObject(dc, oldPen);
  DeleteObject(string);
  fill(dc, RECT{x + 40 * w / 92, y + 92 * h / 118, x + 52 * w / 92, y + 101 * h / 118}, RGB(230, 120, 40));
  HBRUSH grass = CreateSolidBrush(RGB(90, 120, 60));
  // The null pen leaves the ground without an outline. It is a stock object, so unlike the brush
  // it is not deleted.
  HPEN none = static_cast<HPEN>(GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(dc, grass);
  oldPen = SelectObject(dc, none);
  const POINT ground[] = {{x, y + h}, {x, y + 108 * h / 118}, {x + w / 2, y + 103 * h / 118},
                          {x + w, y + 110 * h / 118}, {x + w, y + h}};
  Polygon(dc, ground, 5);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(grass);
}

}  // namespace

// The window keeps a reference to the box, which must outlive it, and owns the four fonts until
// its destructor.
AboutWindow::AboutWindow(plat::AboutBoxLogic& box)
    : box_(box),
      productFont_(makeFont(12, true)),
      makerFont_(makeFont(16, true)),
      linkFont_(makeFont(12, false, true)),
      returnFont_(makeFont(15, false, true)) {}

AboutWindow::~AboutWindow() {
  for (HFONT f : {productFont_, makerFont_, linkFont_, returnFont_}) DeleteObject(f);
}

DialogWindow::Frame AboutWindow::frame() const {
  Frame f;
  f.caption = wide(box_.Caption);
  f.clientWidth = kClientWidth;
  f.clientHeight = kClientHeight;
  f.style |= WS_SYSMENU;
  return f;
}

bool AboutWindow::build() {
  HDC dc = GetDC(handle());
  // Must come before addHints, which hands the link rectangles computed here to the tooltip.
  layOut(dc);
  ReleaseDC(handle(), dc);
  addHints();
  SetFocus(handle());  // the keys come to the window itself
  return false;
}

// The right panel's column: the product line and the maker's name from the
// top, the links from the bottom, each centred.
void AboutWindow::layOut(HDC dc) {
  // One pixel for the sunken edge and six of margin on each side leave a column from x = 118 to
  // 345.
  const int left = kRightPanel.left + 1 + kMargin, right = kRightPanel.right - 1 - kMargin;
  int top = kRightPanel.top + 1 + kMargin;
  // DT_CALCRECT only measures, and it may change the width of r as well. Therefore just the height
  // is taken and the full column width kept, so that painting centres the text in the column. Each
  // call moves top down, so the order of calls is the order on screen.
  const auto wrapped = [&](HFONT font, const std::string& text, RECT& into) {
    HGDIOBJ old = SelectObject(dc, font);
    RECT r{left, top, right, top};
    const std::wstring w = wide(text);
    DrawTextW(dc, w.c_str(), -1, &r, DT_CALCRECT | DT_WORDBREAK | DT_CENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    into = RECT{left, top, right, r.bottom};
    top = r.bottom + kSpacing;
  };
  wrapped(productFont_, box_.ProductName, product_);
  wrapped(makerFont_, box_.Label1, maker_);
  HGDIOBJ old = SelectObject(dc, linkFont_);
  int bottom = kRightPanel.bottom - 1 - kMargin;
  const auto& links = box_.Links();
  // Goes from the last link up, since the column is anchored at the bottom, at y = 156. links_ has
  // four slots, so Links() must not return more than four.
  for (size_t i = links.size(); i-- > 0;) {
    const std::wstring w = wide(links[i].caption);
    SIZE size{};
    GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), &size);
    const int centre = (left + right) / 2;
    // The right edge is the left edge plus the width, so an odd width loses no pixel: with centre
    // 231 and a width of 101, the link spans 181 to 282.
    links_[i] = RECT{centre - size.cx / 2, bottom - size.cy, centre - size.cx / 2 + size.cx, bottom};
    bottom -= size.cy + kSpacing;
  }
  SelectObject(dc, old);
}

// The links' hints and the contact panel's, shown when the mouse rests.
void AboutWindow::addHints() {
  // The dialog is the owner of this popup, so Windows destroys it along with the dialog.
  hints_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0,
                           0, handle(), nullptr, GetModuleHandleW(nullptr), nullptr);
  const auto add = [this](UINT_PTR id, const RECT& where, const std::string& hint) {
    hintTexts_.push_back(wide(hint));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With TTF_SUBCLASS the tooltip watches the window's mouse messages itself, and no message has
    // to be relayed to it.
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = handle();
    tool.uId = id;
    tool.rect = where;
    tool.lpszText = hintTexts_.back().data();
    SendMessageW(hints_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  };
  hintTexts_.reserve(links_.size() + 1);  // the tools keep pointers into it
  const auto& links = box_.Links();
  for (size_t i = 0; i < links.size(); ++i) add(i + 1, links_[i], links[i].hint);
  add(links.size() + 1, kRightPanel, box_.Panel1Hint);
}

void AboutWindow::paint(HDC dc) {
  fill(dc, kLeftPanel, kDarkBrown);
  fill(dc, kRightPanel, kLight);
  // DrawEdge takes a pointer to a modifiable rectangle, so it gets a copy of the constant.
  RECT sunken = kRightPanel;
  DrawEdge(dc, &sunken, BDR_SUNKENOUTER, BF_RECT);
  drawPicture(dc, kPicture);
  SetBkMode(dc, TRANSPARENT);
  // The rectangle is passed by value because DrawTextW wants a modifiable one. For the product and
  // maker lines, font and format must match those in layOut, or the text may wrap differently from
  // what was measured.
  const auto text = [&](HFONT font, COLORREF colour, const std::string& s, RECT r, UINT format) {
    HGDIOBJ old = SelectObject(dc, font);
    SetTextColor(dc, colour);
    const std::wstring w = wide(s);
    DrawTextW(dc, w.c_str(), -1, &r, format | DT_NOPREFIX);
    SelectObject(dc, old);
  };
  text(returnFont_, kLight, box_.Label2, kReturnLabel, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  text(productFont_, RGB(0, 0, 0), box_.ProductName, product_, DT_CENTER | DT_WORDBREAK);
  text(makerFont_, RGB(0, 0, 0), box_.Label1, maker_, DT_CENTER | DT_WORDBREAK);
  const auto& links = box_.Links();
  for (size_t i = 0; i < links.size(); ++i)
    text(linkFont_, kLink, links[i].caption, links_[i], DT_CENTER | DT_SINGLELINE);
}

// The first link containing the point wins. All other points, the return label included, count as
// a click on OK.
void AboutWindow::clicked(POINT at) {
  const auto& links = box_.Links();
  for (size_t i = 0; i < links.size(); ++i)
    if (inside(links_[i], at)) {
      box_.lbInternetClick(links[i].Tag);
      closeIfDone();
      return;
    }
  box_.OKButtonClick();
  closeIfDone();
}

void AboutWindow::closeIfDone() {
  // Has to follow every call that hands input to the box, since nothing else here looks at its
  // closed state.
  if (box_.IsClosed()) end(IDOK);
}

void AboutWindow::command(int id, int) {
  // Ends the dialog directly, without going through the box.
  if (id == IDCANCEL) end(IDCANCEL);  // the close button
}

bool AboutWindow::message(UINT msg, WPARAM wParam, LPARAM lParam, INT_PTR& result) {
  switch (msg) {
    case WM_ERASEBKGND:
      result = TRUE;  // WM_PAINT covers every pixel
      return true;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // BeginPaint also validates the update region; without it Windows would keep sending
      // WM_PAINT.
      HDC dc = BeginPaint(handle(), &ps);
      paint(dc);
      EndPaint(handle(), &ps);
      result = TRUE;
      return true;
    }
    case WM_LBUTTONDOWN:
      // The coordinates are signed 16-bit values: 0xFFFF has to become -1, not 65535.
      clicked(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      result = TRUE;
      return true;
    case WM_CHAR:
      // Any key that types a character, Enter and Escape included.
      box_.FormKeyPress(static_cast<char32_t>(wParam));
      closeIfDone();
      result = TRUE;
      return true;
    // This message carries no mouse position, so the cursor is looked up and converted to client
    // pixels, the space of the stored rectangles.
    case WM_SETCURSOR: {
      POINT at;
      GetCursorPos(&at);
      ScreenToClient(handle(), &at);
      bool pointing = inside(kReturnLabel, at);
      for (const RECT& r : links_) pointing = pointing || inside(r, at);
      if (!pointing) return false;
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      // A dialog procedure returns this message's result through DWLP_MSGRESULT; TRUE stops
      // further processing that could put the arrow back.
      SetWindowLongPtrW(handle(), DWLP_MSGRESULT, TRUE);
      result = TRUE;
      return true;
    }
    default: return false;
  }
}

}  // namespace wingui
