// Paints every picture, skin and font strip the program carries and writes
// them under the resources folder given as the argument. The output depends
// only on this code and the fonts it reads, so a run reproduces the files.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/artwork/Fonts.h"
#include "tools/artwork/Pictures.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  for (const char* sub : {"", "/BITMAP", "/INFO", "/JPEG"}) mkdir((root + sub).c_str(), 0755);
  bool ok = MakeFonts(root) && MakePictures(root);
  if (!ok) std::fprintf(stderr, "artwork: a file could not be written\n");
  return ok ? 0 : 1;
}
