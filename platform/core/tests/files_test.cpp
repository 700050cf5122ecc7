// Plain files: modes, "\r\n" reads, owner-only creation, planted links,
// listing and removal.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/run/files.h"
#include "temp_dir.h"

namespace {

// Puts each fgets result in brackets, so that the expected text shows where lines end as well as
// what they hold. A line longer than 599 characters would come out in several brackets.
std::string read_lines(FILE* in) {
  std::string text;
  char line[600];
  while (std::fgets(line, sizeof line, in)) text += std::string("[") + line + "]";
  return text;
}

// Follows links and keeps only the nine permission bits, so that the result compares directly with
// an octal mode.
mode_t permissions(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  return st.st_mode & 0777;
}

TEST(Files, TextReadsDropCarriageReturnsBeforeLineFeeds) {
  TempDir dir;
  struct Case {
    std::string raw;
    const char* expected;
  };
  // Only the "\r" directly before a "\n" is dropped, so "x\r\r\n" keeps its first one. In the last
  // case 4095 letters put the "\r" at byte 4096 and its "\n" in the following block.
  const Case cases[] = {
      {"a\r\nb\r\n", "[a\n][b\n]"},
      {"a\rb\n", "[a\rb\n]"},          // a lone "\r" stays
      {"end\r", "[end\r]"},            // a "\r" at the end of the file stays
      {"x\r\r\n", "[x\r\n]"},
      {std::string(4095, 'z').append("\r\nq"), nullptr},  // "\r" at a read boundary
  };
  for (const Case& c : cases) {
    dir.write("in.txt", c.raw);
    FILE* in = topen((dir.str() + "/in.txt").c_str(), "r", 0);
    ASSERT_NE(in, nullptr);
    std::string got;
    int ch;
    while ((ch = std::fgetc(in)) != EOF) got += static_cast<char>(ch);
    tclose(in);
    // The long case has no expected text because its line exceeds the buffer of read_lines and
    // would be split; it is compared character by character instead. The others are opened again
    // and read by line.
    if (c.expected) {
      FILE* again = topen((dir.str() + "/in.txt").c_str(), "r", 0);
      EXPECT_EQ(read_lines(again), c.expected);
      tclose(again);
    } else {
      EXPECT_EQ(got, std::string(4095, 'z').append("\nq"));
    }
  }
  // Binary reads keep every byte.
  dir.write("bin", "a\r\n");
  FILE* bin = topen((dir.str() + "/bin").c_str(), "rb", 0);
  // Zeroed so that the three bytes read are followed by a terminator for the string comparison.
  char buf[8] = {};
  EXPECT_EQ(std::fread(buf, 1, sizeof buf, bin), 3u);
  EXPECT_STREQ(buf, "a\r\n");
  tclose(bin);
}

TEST(Files, WriteAndAppendCreateOwnerOnlyFiles) {
  TempDir dir;
  std::string path = dir.str() + "/opi1.s";
  ::umask(022);
  // Under umask 022 a plain fopen would create the file as 0644, so 0600 shows that topen chooses
  // the mode itself.
  FILE* out = topen(path.c_str(), "w", 1);
  ASSERT_NE(out, nullptr);
  std::fputs("one\n", out);
  tclose(out);
  EXPECT_EQ(permissions(path), 0600u);
  FILE* more = topen(path.c_str(), "a", 0);
  std::fputs("two\n", more);
  tclose(more);
  EXPECT_EQ(read_file(path), "one\ntwo\n");
  // Opening with "w" empties the existing file even when nothing is written to it.
  FILE* again = topen(path.c_str(), "w", 1);
  tclose(again);
  EXPECT_EQ(read_file(path), "");
}

TEST(Files, PlantedLinksAndBadModesAreRefused) {
  TempDir dir;
  dir.write("target", "keep");
  std::string link = dir.str() + "/opi2.s";
  ASSERT_EQ(::symlink((dir.str() + "/target").c_str(), link.c_str()), 0);
  // The link is refused in every mode, reading included, although its target exists and is
  // readable. The target's text is checked afterwards, since a "w" that followed the link would
  // have emptied it.
  for (const char* mode : {"w", "a", "r", "w+b", "wx"}) {
    EXPECT_EQ(topen(link.c_str(), mode, 1), nullptr) << mode;
  }
  EXPECT_EQ(read_file(dir.path() / "target"), "keep");
  // An "x" is accepted only along with "w"; with "r" or "a", or alone, the mode is invalid.
  for (const char* mode : {"", "x", "rw", "wz", "rx", "ax"})
    EXPECT_EQ(topen((dir.str() + "/f").c_str(), mode, 0), nullptr) << mode;
  EXPECT_EQ(topen(nullptr, "r", 0), nullptr);
  EXPECT_EQ(topen((dir.str() + "/missing").c_str(), "r", 0), nullptr);
}

TEST(Files, ExclusiveCreationRefusesAnExistingFile) {
  TempDir dir;
  const std::string name = dir.str() + "/opi7.s";
  FILE* created = topen(name.c_str(), "wx", 1);
  ASSERT_NE(created, nullptr);
  std::fputs("line\n", created);
  tclose(created);
  // The second exclusive open must fail without truncating, so the first line is still there.
  EXPECT_EQ(topen(name.c_str(), "wx", 1), nullptr);
  EXPECT_EQ(read_file(dir.path() / "opi7.s"), "line\n");
  EXPECT_EQ(std::filesystem::status(name).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Files, ListsRemovesAndTestsExistence) {
  TempDir dir;
  dir.write("b.spl", "");
  dir.write("a.spl", "");
  dir.write("c.txt", "");
  dir.write(".hidden.spl", "");
  std::vector<std::string> names;
  // The count is returned and the names come sorted, though b.spl was made first. The hidden file
  // is left out even though its ending matches.
  EXPECT_EQ(findfiles(dir.str().c_str(), "*.spl", names), 2);
  EXPECT_EQ(names, (std::vector<std::string>{"a.spl", "b.spl"}));
  // A missing directory gives -1, which differs from 0 for no match, and clears the names left by
  // the previous call.
  EXPECT_EQ(findfiles((dir.str() + "/none").c_str(), "*", names), -1);
  EXPECT_TRUE(names.empty());

  std::string a = dir.str() + "/a.spl";
  EXPECT_EQ(valfile(a.c_str(), "t"), 1);
  // valpath accepts directories only, so an existing plain file answers 0.
  EXPECT_EQ(valpath(a.c_str()), 0);
  EXPECT_EQ(valpath(dir.str().c_str()), 1);
  EXPECT_EQ(_unlink(a.c_str()), 0);
  EXPECT_EQ(valfile(a.c_str(), "t"), 0);
  EXPECT_EQ(_unlink(a.c_str()), -1);
}

TEST(Files, SpoolDirectoryIsMadeOwnerOnlyAndMayBeALinkedDirectory) {
  TempDir dir;
  setenv("CYCLOR_SPOOLDIR", (dir.str() + "/spool").c_str(), 1);
  // The call itself makes the directory, so it has to come before the permissions are looked at.
  EXPECT_EQ(spool_directory(), dir.str() + "/spool");
  EXPECT_EQ(permissions(dir.str() + "/spool"), 0700u);
  // Unlike a file opened with topen, the spool directory may be reached through a link, and the
  // path is returned as it was set and not resolved.
  ASSERT_EQ(::symlink((dir.str() + "/spool").c_str(), (dir.str() + "/linked").c_str()), 0);
  setenv("CYCLOR_SPOOLDIR", (dir.str() + "/linked").c_str(), 1);
  EXPECT_EQ(spool_directory(), dir.str() + "/linked");
  dir.write("plain", "");
  setenv("CYCLOR_SPOOLDIR", (dir.str() + "/plain").c_str(), 1);
  // A path that exists but is not a directory gives an empty result.
  EXPECT_EQ(spool_directory(), "");
  unsetenv("CYCLOR_SPOOLDIR");
}

}  // namespace
