/*
 * Checks, on plain strings, the rules behind the file dialogs: how a saved name gets its
 * extension, how a typed path becomes a full one and which names a filter pattern lets through.
 */
#include "ui/FilePath.h"

#include <gtest/gtest.h>

#include "ui/FileFilter.h"

TEST(FilePath, TheSaveExtensionRuleLooksAtTheFileNameOnly) {
  struct Case {
    const char* name;
    const char* ext;
    const char* saved;
  };
  // Only the last dot counts, so take.1.wav becomes take.1.song. A leading dot starts no
  // extension, and an extension given without a dot gets one.
  const Case cases[] = {
      {"demo", ".song", "demo.song"},       {"demo.txt", ".song", "demo.song"},
      {"take.1.wav", ".song", "take.1.song"}, {"Demo.SONG", ".song", "Demo.SONG"},
      {".hidden", ".song", ".hidden.song"}, {"demo.", ".song", "demo.song"},
      {"kit", "drumkit", "kit.drumkit"},    {"demo.txt", "", "demo.txt"},
      {"demo.txt", nullptr, "demo.txt"},
  };
  for (const Case& c : cases) EXPECT_EQ(ApplySaveExtension(c.name, c.ext), c.saved) << c.name;
}

TEST(FilePath, TypedPathsResolveAgainstTheFolderShown) {
  struct Case {
    const char* folder;
    const char* typed;
    const char* resolved;
  };
  // Going above the root stays at the root, and an absolute path ignores the folder.
  const Case cases[] = {
      {"/home/me", "song", "/home/me/song"},     {"/home/me/", "a//b/./c", "/home/me/a/b/c"},
      {"/home/me", "../you/x", "/home/you/x"},   {"/home/me", "/tmp/x", "/tmp/x"},
      {"/", "..", "/"},                          {"/home", "../../..", "/"},
      {"/home/my.dir", "take", "/home/my.dir/take"},
  };
  for (const Case& c : cases) EXPECT_EQ(ResolvePath(c.folder, c.typed), c.resolved) << c.typed;
  EXPECT_EQ(FolderOf("/a/b.song"), "/a");
  EXPECT_EQ(FolderOf("/a"), "/");
  EXPECT_EQ(NameOf("/a.dir/b"), "b");
  EXPECT_EQ(JoinPath("/", "x"), "/x");
}

TEST(FileFilter, PatternsMatchNamesWithoutRegardToCase) {
  // Without a filter string the WAV filter applies.
  CFileFilter wav(nullptr);
  EXPECT_EQ(wav.Description(), "WAV Files (*.wav)");
  for (const char* name : {"kick.wav", "kick.WAV", "a.b.wav"}) EXPECT_TRUE(wav.Matches(name)) << name;
  for (const char* name : {"kick.wave", "kick.wav.txt", "wav", "kickwav"}) EXPECT_FALSE(wav.Matches(name)) << name;

  static const char kSeveral[] = "MIDI Files\0*.mid;*.midi\0Other\0*.txt\0";
  CFileFilter midi(kSeveral);
  EXPECT_TRUE(midi.Matches("x.MIDI"));
  EXPECT_FALSE(midi.Matches("x.txt")) << "the first pair holds";
  EXPECT_TRUE(WildcardMatch("t?ke*.w*v", "take_01.wav"));
  // The question mark takes exactly one character: here it uses up the k, and the pattern's own k
  // then meets the e.
  EXPECT_FALSE(WildcardMatch("t?ke*.w*v", "tke.wav"));
}
