/*
 * Loads bitmap fonts from the program's resources and from a two-glyph font built in memory, then
 * checks what they measure and draw. The resource fonts pin down glyph counts, heights and strip
 * widths, while the small font lets expected pixels be written out by hand. A font has to load
 * before it can measure or draw, and a load that fails is expected to leave one that measures
 * zero. Drawing tests clear a CSurface to a paper colour first, so pixels the font skips can be
 * told from those it writes.
 */
#include "gfx/BitmapFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "platform/Resources.h"

namespace {
struct FontCase {
  const char* name;
  int glyphs, height, stripWidth;
};
const FontCase kInfoFonts[] = {
    {"BUTTONFONT", 78, 16, 598}, {"INFOFONT", 76, 16, 589}, {"DISPLAYFONT", 78, 27, 965}, {"SMALL2", 78, 11, 387}};

TEST(BitmapFont, TheProgramsMetricFontsAddUp) {
  for (const FontCase& c : kInfoFonts) {
    CBitmapFont f;
    ASSERT_TRUE(f.LoadInfoFont(c.name)) << c.name;
    EXPECT_EQ(f.m_GlyphCount, c.glyphs) << c.name;
    EXPECT_EQ(f.Height(), c.height) << c.name;
    // A metric font loads only if its glyph widths add up to the strip's width, so this figure is
    // also the sum of the widths in the font's table.
    EXPECT_EQ(f.m_Strip.m_Width, c.stripWidth) << c.name;
    // The key equals the strip's top-left pixel, which is black in these four fonts.
    EXPECT_EQ(f.m_Strip.m_ColourKey, f.m_Strip.GetPixel(0, 0)) << c.name;
    EXPECT_EQ(f.m_Strip.m_ColourKey, MakeColour(0, 0, 0)) << c.name;
    const char* everyone = "AZaz 09:.,%()-+#?<>/";
    for (const char* p = everyone; *p; ++p) EXPECT_GT(f.Width(static_cast<uint8_t>(*p)), 0) << c.name << " " << *p;
    // absent characters measure nothing
    for (uint8_t absent : {uint8_t('\t'), uint8_t(';'), uint8_t(0xE9)}) EXPECT_EQ(f.Width(absent), 0) << c.name;
    EXPECT_EQ(f.TextWidth(""), 0);
    EXPECT_EQ(f.TextWidth("AB"), f.Width('A') + f.Width('B'));
    EXPECT_EQ(f.TextWidth("A;B"), f.TextWidth("AB"));
  }
  CBitmapFont info;
  ASSERT_TRUE(info.LoadInfoFont("INFOFONT"));
  EXPECT_EQ(info.Width('!'), 0);
  EXPECT_EQ(info.Width('\''), 0);
}

TEST(BitmapFont, TheMarkedFontReadsItsCellsFromTheTopRow) {
  CBitmapFont f;
  ASSERT_TRUE(f.LoadMarkedFont("MENUFONT"));
  EXPECT_EQ(f.m_GlyphCount, 145);
  // The MENUFONT strip is 19 rows high. Glyphs start at row 2, which leaves 19 - 2 = 17 rows for
  // the height checked next.
  EXPECT_EQ(f.m_SourceRow, 2);
  EXPECT_EQ(f.Height(), 17);
  EXPECT_EQ(f.m_Offsets[static_cast<unsigned char>(' ')], 1);
  // Each cell starts where the previous one ended: its glyph and three columns.
  EXPECT_EQ(f.m_Offsets[static_cast<unsigned char>('!')], 1 + f.Width(' ') + 3);
  int total = 1;
  for (int i = 0; i < kMarkedFontCharacters; ++i) {
    uint8_t c = kMarkedFontOrder[i];
    // Widths are looked up by character, so a repeated character would count the same width twice.
    // memchr searches just the i entries before this one, which lets the first occurrence through
    // and skips the second.
    if (i > 0 && (c == '_' || c == 'P' || c == 0xAC) && std::memchr(kMarkedFontOrder, c, i)) continue;
    EXPECT_GT(f.Width(c), 0) << i;
    total += f.Width(c) + 3;
  }
  // '_', 'P' and the not sign appear twice; their second cells add to the strip too.
  EXPECT_LE(total, 1900);
  EXPECT_GT(f.Width(0xC7), 0);  // accented letters are there
  EXPECT_GT(f.Width(0x83), 0);  // the florin sign
  EXPECT_EQ(f.Width('\t'), 0);
}

// A strip of two glyphs, "A" (3 wide) and "B" (2 wide), on a black key.
struct TinyFont {
  std::vector<uint8_t> bitmap, info;
  TinyFont() {
    // 5 x 2, 24-bit: row pixels A A A B B, ink = white except A's first column.
    bitmap.assign(40, 0);
    uint32_t v40 = 40, w = 5, h = 2;
    std::memcpy(&bitmap[0], &v40, 4);
    std::memcpy(&bitmap[4], &w, 4);
    std::memcpy(&bitmap[8], &h, 4);
    bitmap[12] = 1;
    bitmap[14] = 24;
    for (int row = 0; row < 2; ++row) {
      for (int x = 0; x < 5; ++x) {
        // Column 0 stays black and so supplies the key at the top-left pixel, which gives A one
        // transparent column and two inked ones.
        uint8_t v = x == 0 ? 0 : 0xFF;
        bitmap.insert(bitmap.end(), {v, v, v});
      }
      bitmap.insert(bitmap.end(), {0});  // pad 15 bytes to 16
    }
    // The table holds the glyph count, the height, then a character and width for each glyph. The
    // widths 3 + 2 match the strip's 5 columns and the height matches its 2 rows.
    info = {2, 2, 'A', 3, 'B', 2};
  }
};

TEST(BitmapFont, MetricsThatDoNotAddUpFailTheLoad) {
  TinyFont tiny;
  CBitmapFont f;
  // The untouched pair must load first, so that each failure below can come only from the altered
  // table.
  ASSERT_TRUE(f.LoadInfoFontFromMemory(tiny.bitmap.data(), tiny.bitmap.size(), tiny.info.data(), tiny.info.size()));
  EXPECT_EQ(f.TextWidth("AB"), 5);
  struct Case {
    const char* what;
    std::vector<uint8_t> info;
  } cases[] = {
      {"widths short of the strip", {2, 2, 'A', 3, 'B', 1}},
      {"widths past the strip", {2, 2, 'A', 3, 'B', 9}},
      {"height not the strip's", {2, 5, 'A', 3, 'B', 2}},
      {"fewer pairs than glyphs", {3, 2, 'A', 3, 'B', 2}},
      {"no glyphs", {0, 2}},
      {"one byte", {2}},
  };
  for (const Case& c : cases) {
    CBitmapFont bad;
    EXPECT_FALSE(bad.LoadInfoFontFromMemory(tiny.bitmap.data(), tiny.bitmap.size(), c.info.data(), c.info.size()))
        << c.what;
    // Nothing of a rejected table may remain: A is listed with width 3 in several of these cases,
    // yet must measure 0.
    EXPECT_EQ(bad.TextWidth("AB"), 0) << c.what;
  }
  CBitmapFont missing;
  EXPECT_FALSE(missing.LoadInfoFont("NO SUCH FONT"));
  EXPECT_EQ(missing.TextWidth("AB"), 0);
}

TEST(BitmapFont, DrawTextStencilsKeysAndCentres) {
  TinyFont tiny;
  CBitmapFont f;
  ASSERT_TRUE(f.LoadInfoFontFromMemory(tiny.bitmap.data(), tiny.bitmap.size(), tiny.info.data(), tiny.info.size()));
  CSurface dest;
  ASSERT_TRUE(dest.Create(5, 2));
  const uint16_t paper = 0x1111, ink = 0x2222;
  // An x of -1 asks for the text to be centred across the surface. Stencil mode writes the ink
  // passed to DrawText, while keyed mode copies the strip's own white, 0xFFFF. Both leave the
  // paper under A's black first column.
  struct Case {
    int x;
    const char* text;
    uint8_t mode;
    std::vector<uint16_t> row;
  } cases[] = {
      {0, "AB", BLIT_STENCIL, {paper, ink, ink, ink, ink}},
      {0, "AB", BLIT_KEYED, {paper, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF}},
      {-1, "AB", BLIT_STENCIL, {paper, ink, ink, ink, ink}},    // as wide as the surface: starts at 0
      {-1, "B", BLIT_STENCIL, {paper, ink, ink, paper, paper}},  // (5 - 2) >> 1 = 1
      {0, "\tB", BLIT_STENCIL, {ink, ink, paper, paper, paper}},  // an absent character draws nothing
  };
  for (const Case& c : cases) {
    dest.Clear(paper);
    f.DrawText(dest, c.x, 0, c.text, ink, c.mode);
    std::vector<uint16_t> row(dest.m_Pixels, dest.m_Pixels + 5);
    EXPECT_EQ(row, c.row) << c.x << " '" << c.text << "' mode " << int(c.mode);
  }
}

TEST(BitmapFont, ASpaceAdvancesWithoutDrawing) {
  CBitmapFont f;
  ASSERT_TRUE(f.LoadInfoFont("BUTTONFONT"));
  ASSERT_GT(f.Width(' '), 0);
  CSurface a, b;
  ASSERT_TRUE(a.Create(60, 16));
  ASSERT_TRUE(b.Create(60, 16));
  a.Clear(0x1111);
  b.Clear(0x1111);
  // Surface a gets the text in one call. Surface b gets the two letters separately, the second
  // moved right by the widths of A and the space, so equal pixels prove that the space only
  // advances.
  f.DrawText(a, 0, 0, "A B", 0x2222, BLIT_STENCIL);
  f.DrawText(b, 0, 0, "A", 0x2222, BLIT_STENCIL);
  f.DrawText(b, f.Width('A') + f.Width(' '), 0, "B", 0x2222, BLIT_STENCIL);
  EXPECT_EQ(std::vector<uint16_t>(a.m_Pixels, a.m_Pixels + 60 * 16), std::vector<uint16_t>(b.m_Pixels, b.m_Pixels + 60 * 16));
  // A third colour is used here, so a single pixel drawn by a space would make the surfaces
  // differ.
  f.DrawText(a, 0, 0, "    ", 0x3333, BLIT_STENCIL);
  EXPECT_EQ(std::vector<uint16_t>(a.m_Pixels, a.m_Pixels + 60 * 16), std::vector<uint16_t>(b.m_Pixels, b.m_Pixels + 60 * 16));
}

TEST(BitmapFont, FitTextBreaksAtTheLastSpace) {
  CBitmapFont f;
  ASSERT_TRUE(f.LoadInfoFont("BUTTONFONT"));
  const char* text = "one two three";
  // The prefixes are "one two thr" and "one two thre". A width from w11 + 1 up to w12 therefore
  // runs out inside the last word, and the break falls back to the space at index 7. The result 8
  // counts that space too.
  std::string first11(text, 11), first12(text, 12);
  int w11 = f.TextWidth(first11.c_str()), w12 = f.TextWidth(first12.c_str());
  ASSERT_LT(w11, w12);
  EXPECT_EQ(f.FitText(text, w11 + 1), 8);
  EXPECT_EQ(f.FitText(text, w12), 8);
  EXPECT_EQ(f.FitText(text, f.TextWidth(text) + 1), 13);  // all of it fits
  // With no space to fall back to, the result is 0 and not a count of the letters that would fit.
  EXPECT_EQ(f.FitText("unbreakable", f.TextWidth("unbreakable") - 1), 0);
  EXPECT_EQ(f.FitText("ab\rcd", 1000), 3);  // a carriage return ends the line and is counted
  EXPECT_EQ(f.FitText("", 10), 0);
}
}  // namespace
