// Text of the system font found in a screen dump, for the built-in game's tests: a line is laid out
// from the font's own art (data/fonts/tower12.txt), each glyph at the pen position and the pen moved
// by its advance, and sought pixel for pixel, set and clear, in a part of the screen.
#pragma once

#include <string>

struct ScreenArea {
  int top, left, bottom, right;
};

// True when `text`, drawn on one line in the 12-point system font, shows with its whole glyph box
// (the font's fRectHeight rows from the line's top, its advances wide) inside `area` of the 512 x 342
// screen dump.
bool shows_line(const std::string& pbm, ScreenArea area, const std::string& text);
