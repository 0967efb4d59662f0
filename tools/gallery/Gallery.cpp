// Writes every embedded picture resource as a PNG (skins with a mask also as
// the picture over a checkerboard and as the mask), and a sample of every
// font, into the folder given as the argument, so the artwork can be seen.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "gfx/Bitmap.h"
#include "gfx/BitmapFont.h"
#include "gfx/Blit.h"
#include "gfx/Colour.h"
#include "gfx/Jpeg.h"
#include "gfx/Surface.h"
#include "platform/Resources.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {
// Returns false for a surface without pixels as well as for a failed write; main adds the result
// straight to its count.
bool WritePng(const std::string& path, const CSurface& s) {
  if (!s.m_Pixels) return false;
  std::vector<unsigned char> rgb;
  for (int y = 0; y < s.m_Height; ++y)
    for (int x = 0; x < s.m_Width; ++x) {
      int r, g, b;
      SplitColour(s.GetPixel(x, y), &r, &g, &b);
      // Copies the top bits into the empty low ones so that full brightness reaches 255: a 5-bit
      // channel's 248 | 7 = 255, and 6-bit green's 252 | 3 = 255. Zero stays zero.
      rgb.push_back(static_cast<unsigned char>(r | r >> 5));
      rgb.push_back(static_cast<unsigned char>(g | g >> 6));
      rgb.push_back(static_cast<unsigned char>(b | b >> 5));
    }
  return stbi_write_png(path.c_str(), s.m_Width, s.m_Height, 3, rgb.data(), s.m_Width * 3) != 0;
}

// The masked picture over a checkerboard, and the mask in grey.
void WriteMasked(const std::string& folder, const char* name, CSurface& skin) {
  // The skin must already have its mask, since m_Mask is indexed for each pixel below. main calls
  // this only after BuildMaskFromLowerHalf has succeeded.
  CSurface board, mask;
  board.Create(skin.m_Width, skin.m_Height);
  mask.Create(skin.m_Width, skin.m_Height);
  for (int y = 0; y < skin.m_Height; ++y)
    for (int x = 0; x < skin.m_Width; ++x) {
      // Squares of 8 pixels, light where column plus row is odd: (8, 0) gives 1 and 200, (8, 8)
      // gives 2 and 120.
      int v = ((x / 8 + y / 8) & 1) ? 200 : 120;
      board.SetPixel(x, y, MakeColour(v, v, v));
      int m = skin.m_Mask[y * skin.m_Width + x];
      mask.SetPixel(x, y, MakeColour(m, m, m));
    }
  // The board has to be complete by now, because the skin is laid over it and partly covered
  // pixels show the squares through.
  MaskedBlit(board, 0, 0, skin.m_Width, skin.m_Height, skin, 0, 0);
  WritePng(folder + "/" + name + "_masked.png", board);
  WritePng(folder + "/" + name + "_mask.png", mask);
}

// The flag chooses both the loader and the drawing mode of the lower band, so it must match how
// the font is stored. A font that does not load is reported and skipped.
void WriteFontSample(const std::string& folder, const char* name, bool marked) {
  CBitmapFont font;
  bool ok = marked ? font.LoadMarkedFont(name) : font.LoadInfoFont(name);
  if (!ok) {
    std::fprintf(stderr, "gallery: font %s did not load\n", name);
    return;
  }
  // The last line uses single-byte Latin-1 codes, such as 0xe9 for an accented e, so that
  // characters above 127 are seen too.
  const char* lines[] = {"The quick brown fox jumps over the lazy dog.",
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZ", "abcdefghijklmnopqrstuvwxyz",
                         "0123456789 :.,%()-+#?<>/'!_", "Song Saved  140 BPM  1/16  Load Error",
                         "Caf\xe9 \xfc\xe9\xe2\xe4\xe0 \xa3\xa5 \xbd\xbc \xab\xbb"};
  const int rows = sizeof(lines) / sizeof(lines[0]);
  int width = 240;
  // At least 240 wide, growing so that the longest line keeps 4 pixels on either side: a text of
  // 300 makes 308.
  for (const char* l : lines) width = std::max(width, font.TextWidth(l) + 8);
  CSurface sample;
  // Room for two bands of the same lines. With a font 12 high, 6 * 2 * 14 + 4 = 172, and the light
  // band starts at 6 * 14 + 2 = 86, exactly halfway.
  sample.Create(width, rows * 2 * (font.Height() + 2) + 4);
  sample.Clear(MakeColour(24, 26, 32));
  sample.FillRect(0, rows * (font.Height() + 2) + 2, width, sample.m_Height, MakeColour(200, 204, 212));
  for (int i = 0; i < rows; ++i) {
    // Line i goes once on the dark band and once, rows lines lower and in a dark colour, on the
    // light one. In the example above the first line lands at y 2 and y 88.
    font.DrawText(sample, 4, 2 + i * (font.Height() + 2), lines[i], 0, BLIT_KEYED);
    font.DrawText(sample, 4, 4 + (rows + i) * (font.Height() + 2), lines[i], MakeColour(16, 16, 24),
                  marked ? BLIT_KEYED : BLIT_STENCIL);
  }
  WritePng(folder + "/font_" + name + ".png", sample);
}

// A track screen and a mixer put together from the skins the way the
// screens draw them, to judge the artwork as a whole.
void WriteMockups(const std::string& folder) {
  // screen and skin serve both mockups in turn, so the track picture has to be written out before
  // the mixer part reuses them.
  CSurface screen, skin, bar, checks, vu, knob, slider, lights, small, sep;
  CBitmapFont info, small2, button, display;
  info.LoadInfoFont("INFOFONT");
  small2.LoadInfoFont("SMALL2");
  button.LoadInfoFont("BUTTONFONT");
  display.LoadInfoFont("DISPLAYFONT");
  screen.Create(240, 320);
  uint16_t header = MakeColour(130, 180, 255);
  // The bitmap holds the normal buttons in its upper half and the pressed ones in its lower half,
  // so pressedIndex just moves the source down by h. Buttons repeat until 240 pixels are filled: 8
  // of width 30, 5 of 48, 3 of 80. A bitmap that does not load leaves the strip undrawn.
  auto toolbar = [&](const char* name, int x, int y, int width, int pressedIndex) {
    CSurface t;
    if (!LoadBitmapResource(t, name)) return;
    int h = t.m_Height / 2;
    for (int i = 0; i * width < 240; ++i)
      Blit(screen, x + i * width, y, width, h, t, i * width, i == pressedIndex ? h : 0, BLIT_COPY);
  };
  // Subtracting half the text width centres the position on x 35 and the grid on 88; subtracting
  // the whole width right-aligns the last two at 205 and 232.
  auto headerLine = [&]() {
    const char* pos = "3.2.05";
    info.DrawText(screen, 35 - info.TextWidth(pos) / 2, 1, pos, header, BLIT_STENCIL);
    info.DrawText(screen, 88 - info.TextWidth("1/16") / 2, 1, "1/16", header, BLIT_STENCIL);
    info.DrawText(screen, 115, 1, "140 BPM", header, BLIT_STENCIL);
    info.DrawText(screen, 205 - info.TextWidth("4/4"), 1, "4/4", header, BLIT_STENCIL);
    info.DrawText(screen, 232 - info.TextWidth("03"), 1, "03", header, BLIT_STENCIL);
  };
  // Track screen.
  LoadBitmapResource(skin, "TRACKSCR");
  Blit(screen, 0, 0, 240, 320, skin, 0, 0, BLIT_COPY);
  headerLine();
  toolbar("TOOLBARIMAGE", 0, 20, 30, 5);
  toolbar("TOOLBAR2", 0, 304, 48, 0);
  LoadBitmapResource(checks, "CHECKBOX");
  LoadBitmapResource(vu, "SMALLVU");
  // Seven bars of 24 pixels, from x 61 to 205; (85 - 61) / 24 + 1 numbers the second one 2. Short
  // ticks divide a bar into four.
  for (int x = 61; x < 228; x += 24) {
    screen.VLine(x, 44, 12, MakeColour(0, 255, 255));
    char n[8];
    std::snprintf(n, sizeof n, "%d", (x - 61) / 24 + 1);
    small2.DrawText(screen, x + 2, 47, n, 0xFFFF, BLIT_STENCIL);
    for (int s = 6; s < 24; s += 6) screen.VLine(x + s, 44, 6, MakeColour(0, 255, 255));
  }
  const char* names[] = {"Drums", "Bass", "Lead", "Pad"};
  // Twelve rows of 19 pixels from y 59 end at 287, where the horizontal scroll bar begins.
  for (int r = 0; r < 12; ++r) {
    int y = 59 + 19 * r;
    char n[8];
    std::snprintf(n, sizeof n, "%02d", r + 1);
    info.DrawText(screen, 10 - info.TextWidth(n) / 2, y + 2, n, 0, BLIT_STENCIL);
    // In the checkbox sheet the source column picks one of two boxes and the source row, 0 or 12,
    // its state. Row 2 differs in the first box, row 1 in the second.
    Blit(screen, 24, y + 4, 13, 12, checks, 13, r == 2 ? 0 : 12, BLIT_COPY);
    Blit(screen, 44, y + 4, 13, 12, checks, 0, r == 1 ? 0 : 12, BLIT_COPY);
    if (r < 4) {
      Blit(screen, 3, y + 16, 10 + r, 1, vu, 0, 0, BLIT_COPY);
      for (int b = 0; b < 5; ++b) {
        // Odd rows start one bar later, at 85 instead of 61. Five blocks then end at 205 or 181,
        // inside the right edge at 228.
        int x0 = 61 + b * 24 + (r % 2) * 24;
        if (x0 + 24 > 228) break;
        screen.FillRect(x0, y + 4, x0 + 24, y + 15, r == 1 && b == 1 ? MakeColour(128, 128, 255) : MakeColour(255, 128, 128));
        screen.FrameRect(x0, y + 4, x0 + 23, y + 15, 0);
        for (int t = 2; t < 24; t += 6) screen.VLine(x0 + t, y + 6, 5, MakeColour(255, 0, 0));
      }
      // Drawn after the blocks so that the name lies on top of the first one.
      small2.DrawText(screen, 63, y + 4, names[r], 0, BLIT_STENCIL);
    }
  }
  // The frame around the third row and the vertical line cross the rows, so they come after them.
  screen.FrameRect(1, 60 + 19 * 2, 228, 77 + 19 * 2, MakeColour(255, 0, 0));
  screen.VLine(61 + 70, 59, 228, MakeColour(255, 0, 0));
  CSurface vthumb, hthumb;
  LoadBitmapResource(vthumb, "VKNOB");
  LoadBitmapResource(hthumb, "HKNOB");
  uint16_t barColour = MakeColour(96, 96, 128);
  // Fill, thumb and frame go in this order for both scroll bars; a later fill would wipe out the
  // thumb.
  screen.FillRect(229, 59, 239, 287, barColour);
  Blit(screen, 230, 60 + 200, 9, 19, vthumb, 0, 0, BLIT_COPY);
  screen.FrameRect(229, 59, 239, 287, 0);
  screen.FillRect(60, 287, 229, 297, barColour);
  Blit(screen, 61 + 40, 288, 19, 9, hthumb, 0, 0, BLIT_COPY);
  screen.FrameRect(60, 287, 229, 297, 0);
  button.DrawText(screen, -1, 150, "Song Saved", 0, BLIT_KEYED);
  WritePng(folder + "/mockup_track.png", screen);

  // Channel mixer.
  LoadBitmapResource(skin, "CHANNELMIXER");
  // The mixer skin covers 282 of the 320 lines, so the rest of the track picture must be cleared
  // first.
  screen.Clear(0);
  Blit(screen, 0, 0, 240, 282, skin, 0, 0, BLIT_COPY);
  LoadBitmapResource(knob, "KNOBC");
  // Needed before drawKnob, whose MaskedBlit uses the mask and whose frame count comes from the
  // height the surface has after this call.
  BuildMaskFromLowerHalf(knob);
  LoadBitmapResource(slider, "SLIDER");
  LoadBitmapResource(lights, "LIGHTS");
  LoadBitmapResource(small, "SMALLBUTTONS");
  auto drawKnob = [&](int x, int y, float t, const char* label) {
    // Frames are square and stacked downwards, and t from 0 to 1 picks one, rounding down: with 32
    // frames, 0.8 gives 31 * 0.8 = 24. The blit takes each frame as 26 pixels high.
    int frames = knob.m_Height / knob.m_Width;
    int f = static_cast<int>((frames - 1) * t);
    MaskedBlit(screen, x - 13, y - 13, 26, 26, knob, 0, f * 26);
    // Marks every 45 degrees (0.785398 is a quarter of pi), measured from straight down, so k = 4
    // is the top. Leaving out k = 0 keeps the gap at the bottom. Radii 15 to 17 lie outside the
    // knob's half width of 13.
    for (int k = 1; k <= 7; ++k)
      for (int rad = 15; rad <= 17; ++rad)
        screen.SetPixel(x + static_cast<int>(std::sin(k * 0.785398f) * rad), y + static_cast<int>(std::cos(k * 0.785398f) * rad), 0xFFFF);
    small2.DrawText(screen, x - small2.TextWidth(label) / 2, y + 13, label, 0xFFFF, BLIT_KEYED);
    small2.DrawText(screen, x - small2.TextWidth("32") / 2, y + 24, "32", 0xFFFF, BLIT_KEYED);
  };
  auto drawLight = [&](int x, int y, int style, bool on, const char* label) {
    // x and y are the centre, hence the offsets of half the size. The style selects a column of
    // the sheet and the state its upper (on) or lower (off) row; drawSmall works alike with
    // 15-pixel cells.
    Blit(screen, x - 16, y - 6, 32, 12, lights, style * 32, on ? 0 : 12, BLIT_COPY);
    small2.DrawText(screen, x - small2.TextWidth(label) / 2, y + 7, label, 0xFFFF, BLIT_KEYED);
  };
  auto drawSmall = [&](int x, int y, int style, bool on, const char* label) {
    Blit(screen, x - 7, y - 7, 15, 15, small, style * 15, on ? 0 : 15, BLIT_COPY);
    small2.DrawText(screen, x + 7 + 5, y - 5, label, 0xFFFF, BLIT_KEYED);
  };
  // title in the label style
  int tw = button.TextWidth("Channel: 03");
  // The frame is sized from the measured title, with 4 pixels left on either side of the text.
  screen.FrameRect(10, 2, 10 + tw + 8, 18, MakeColour(224, 224, 224));
  button.DrawText(screen, 14, 2, "Channel: 03", 0xFFFF, BLIT_KEYED);
  screen.HLine(0, 10, 10, MakeColour(224, 224, 224));
  screen.HLine(10 + tw + 8, 10, 312 - 10 - tw, MakeColour(224, 224, 224));
  drawKnob(32, 48, 0.5f, "Pan");
  drawLight(88, 34, 1, false, "Mute");
  drawLight(146, 34, 0, true, "Dry");
  drawLight(204, 34, 2, false, "Solo");
  // vertical scale slider at (32, 96), length 140
  for (int d = -1; d <= 1; ++d) screen.VLine(32 + d, 96, 140, d ? MakeColour(128, 128, 128) : 0xFFFF);
  // Eleven marks 14 apart span 10 * 14 = 140, the length of the slider's line.
  for (int i = 0; i <= 10; ++i) {
    screen.HLine(23, 96 + i * 14, 4, MakeColour(192, 192, 192));
    screen.HLine(38, 96 + i * 14, 4, MakeColour(192, 192, 192));
  }
  // Half the thumb's size is taken off to centre it on (32, 131), a quarter of the way down.
  Blit(screen, 32 - 7, 96 + 35 - 11, 15, 23, slider, 0, 0, BLIT_KEYED);
  small2.DrawText(screen, 32 - small2.TextWidth("Volume") / 2, 249, "Volume", 0xFFFF, BLIT_KEYED);
  for (int s = 0; s < 13; ++s) {
    // The meter grows upwards: segment 0 has its top at 252 and segment 12 at 120, 11 pixels apart
    // with 9 filled.
    int top = 96 + 12 * 11 + 24 - s * 11;
    // The first eight segments are lit. Red climbs 0, 64, 128, 192 and then stays at 255 over full
    // green, which runs from green to yellow; the rest are dim yellow.
    uint16_t c = s < 8 ? MakeColour(s < 4 ? 64 * s : 255, 255, 0) : MakeColour(128, 128, 0);
    screen.FillRect(14, top, 18, top + 9, c);
  }
  const char* fx[3] = {"Delay", "Reverb", "Effect 3"};
  // One block for each effect, 72 pixels apart, with its three buttons 18 apart.
  for (int n = 0; n < 3; ++n) {
    drawSmall(80, 79 + 72 * n, 4, n < 2, "Enable");
    drawSmall(80, 97 + 72 * n, 5, false, "Set");
    drawSmall(80, 115 + 72 * n, 5, false, "Clear");
    drawKnob(192, 90 + 72 * n, n == 0 ? 0.8f : 0.3f, fx[n]);
  }
  screen.FillRect(0, 282, 240, 287, MakeColour(82, 132, 181));
  screen.HLine(0, 282, 240, 0xFFFF);
  screen.HLine(0, 303, 240, MakeColour(82, 132, 181));
  toolbar("TOOLBAR4", 0, 287, 80, 0);
  toolbar("TOOLBAR2", 0, 304, 48, 3);
  WritePng(folder + "/mockup_mixer.png", screen);
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  std::string folder = argv[1];
  // The result is ignored because the folder may already exist. One level is made, so its parent
  // must be there.
  mkdir(folder.c_str(), 0755);
  int written = 0;
  for (size_t i = 0; i < ResourceCount(); ++i) {
    const char *type, *name;
    const uint8_t* data;
    size_t size;
    if (!GetResource(i, &type, &name, &data, &size)) continue;
    CSurface s;
    bool ok = false;
    // Resources of other types are passed over without a message, while a picture that fails to
    // decode is reported and the loop goes on.
    if (std::strcmp(type, "BITMAP") == 0)
      ok = DecodeBitmap(s, data, size);
    else if (std::strcmp(type, "JPEG") == 0)
      ok = LoadJpegFromMemory(s, data, size);
    else
      continue;
    if (!ok) {
      std::fprintf(stderr, "gallery: %s %s did not decode\n", type, name);
      continue;
    }
    // Written before the mask is built, so the plain PNG shows the decoded picture as stored. The
    // count covers these pictures and leaves out masks, fonts and mockups.
    written += WritePng(folder + "/" + name + ".png", s);
    if (std::strcmp(name, "KNOBC") == 0 || std::strcmp(name, "SEPERATOR") == 0) {
      if (BuildMaskFromLowerHalf(s)) WriteMasked(folder, name, s);
    }
  }
  for (const char* font : {"BUTTONFONT", "INFOFONT", "DISPLAYFONT", "SMALL2"}) WriteFontSample(folder, font, false);
  WriteFontSample(folder, "MENUFONT", true);
  WriteMockups(folder);
  std::printf("gallery: %d pictures written to %s\n", written, folder.c_str());
  return 0;
}
