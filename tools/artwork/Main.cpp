// Paints every picture, skin and font strip the program carries and writes
// them under the resources folder given as the argument. The output depends
// only on this code and the fonts it reads, so a run reproduces the files.
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "tools/artwork/AppIcon.h"
#include "tools/artwork/Fonts.h"
#include "tools/artwork/Pictures.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: %s <resources folder> [<desktop files folder>]\n", argv[0]);
    return 2;
  }
  std::string root = argv[1];
  // The desktop's icons stand beside the resources unless told otherwise.
  std::string desktop = argc == 3 ? argv[2] : root + "/../desktop";
  for (const char* sub : {"", "/BITMAP", "/INFO", "/JPEG"}) mkdir((root + sub).c_str(), 0755);
  bool ok = MakeFonts(root) && MakePictures(root) && MakeAppIcons(root, desktop);
  if (!ok) std::fprintf(stderr, "artwork: a file could not be written\n");
  return ok ? 0 : 1;
}
