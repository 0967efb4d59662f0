#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A hand-drawn pixel font for the smallest text (11 pixels high): every
// glyph is drawn on a grid of 9 rows, capitals in rows 0..6 and descenders in
// rows 7 and 8. Returns the rows of a glyph ('#' ink, '.' paper), or none.
const std::vector<std::string>* SmallGlyph(uint8_t c);
