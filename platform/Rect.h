// A rectangle on the screen, in pixels: a window's frame or the desktop's
// work area (all zero: none).
#pragma once

namespace plat {

struct Rect {
  int left = 0, top = 0, width = 0, height = 0;
};

}  // namespace plat
