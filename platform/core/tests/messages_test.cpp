// Message look-up order, placeholders and missing keys.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/core/run/appstate.h"
#include "platform/core/output/language.h"
#include "platform/core/output/messages.h"

namespace fs = std::filesystem;

// Builds a small message tree in a temporary directory, points CYCLOR_RESOURCES at it and checks
// the texts fmsg returns. The program and module set by setapp decide which files are tried before
// the shared sy ones, and a changed language puts one more file in front. What is found on disk is
// remembered, so messages_reload must follow a change of tree or files.
class MessagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's trees.
    root_ = fs::temp_directory_path() / ("msgtest" + std::to_string(::getpid()));
    write("sy/sy.msg", "shared = shared text\nboth = from sy\n");
    write("op/op.msg", "both = from module\nmodule_only = module %s\n");
    write("op/generate_orders.msg",
          "# comment\nboth = from program\ntwo = %s and %s\npercent = 100%% of %s\n"
          "lines = one\\ntwo\nempty =\n");
    setenv("CYCLOR_RESOURCES", root_.c_str(), 1);
    messages_reload();
    setapp("op", "generate_orders", 10);
  }
  // The variable goes before the reload, so that later look-ups do not hold on to the tree deleted
  // here.
  void TearDown() override {
    unsetenv("CYCLOR_RESOURCES");
    messages_reload();
    fs::remove_all(root_);
  }
  void write(const std::string& rel, const std::string& text) {
    fs::create_directories((root_ / "messages" / rel).parent_path());
    std::ofstream(root_ / "messages" / rel) << text;
  }
  fs::path root_;
};

TEST_F(MessagesTest, LooksUpProgramThenModuleThenShared) {
  EXPECT_STREQ(fmsg("both", 0), "from program");
  EXPECT_STREQ(fmsg("module_only", "x", 0), "module x");
  EXPECT_STREQ(fmsg("shared", 0), "shared text");
  // Neither program below has a file of its own: order_load falls back to op.msg, and st, having
  // no module file either, falls through to sy.
  setapp("op", "order_load", 10);
  EXPECT_STREQ(fmsg("both", 0), "from module");
  setapp("st", "lifo_fifo", 10);
  EXPECT_STREQ(fmsg("both", 0), "from sy");
}

TEST_F(MessagesTest, FillsPlaceholdersInOrder) {
  struct Case { const char* a; const char* b; const char* expected; };
  const Case cases[] = {
      {"A", "B", "A and B"},
      {"A", nullptr, "A and "},
      {nullptr, nullptr, " and "},
  };
  // A null argument fills its placeholder with nothing, so "A" and null give "A and ". The surplus
  // "C" below is ignored.
  for (const Case& c : cases) EXPECT_STREQ(fmsg("two", c.a, c.b, 0), c.expected);
  EXPECT_STREQ(fmsg("two", "A", "B", "C", 0), "A and B");
  EXPECT_STREQ(fmsg("percent", "all", 0), "100% of all");
  // The file holds a backslash followed by an n, which comes out as a line break.
  EXPECT_STREQ(fmsg("lines", 0), "one\ntwo");
  // A key with nothing after its equals sign counts as found and gives an empty text, not the
  // missing-key form.
  EXPECT_STREQ(fmsg("empty", 0), "");
}

TEST_F(MessagesTest, MissingKeyGivesDoublePercentAndKey) {
  EXPECT_STREQ(fmsg("no_such_key", 0), "%%no_such_key");
  EXPECT_FALSE(message_exists("no_such_key"));
  EXPECT_TRUE(message_exists("shared"));
}

TEST_F(MessagesTest, ResultsOfOneExpressionStayApart) {
  // The order of the two calls is unspecified, so both may run before the first result is copied.
  // A single shared buffer could then give the same text twice.
  std::string joined = std::string(fmsg("two", "1", "2", 0)) + "|" + fmsg("two", "3", "4", 0);
  EXPECT_EQ(joined, "1 and 2|3 and 4");
}

TEST_F(MessagesTest, ModuleNamesThatLeaveTheTreeAreRefused) {
  // The program's own file is passed over too, since it would be reached through the same module
  // directory; only sy is left.
  setapp("../op", "generate_orders", 10);
  EXPECT_STREQ(fmsg("both", 0), "from sy");
}

TEST_F(MessagesTest, AChangedLanguageTakesTheProgramsFileInItUntilRestored) {
  write("op/generate_orders.FR.msg", "both = du programme\n");
  // The language saved here is the empty one, which restlang brings back after the three changes.
  // The blanks after FR are dropped.
  savelang();
  chgelang("FR  ");
  EXPECT_EQ(current_language(), "FR");
  EXPECT_STREQ(fmsg("both", 0), "du programme");
  EXPECT_STREQ(fmsg("module_only", "x", 0), "module x");  // keys it lacks come from the usual files
  chgelang("DE");
  EXPECT_STREQ(fmsg("both", 0), "from program");  // no file in that language
  chgelang("../x");
  EXPECT_STREQ(fmsg("both", 0), "from program");  // a code that would leave the tree is not a file name
  restlang();
  EXPECT_EQ(current_language(), "");
  EXPECT_STREQ(fmsg("both", 0), "from program");
}

// The files that exist are looked up once a run: one written later is read
// once the messages are reloaded, and a shared layer file is found after
// sy's own.
TEST_F(MessagesTest, AFileWrittenAfterALookUpIsReadOnceReloaded) {
  EXPECT_STREQ(fmsg("late", 0), "%%late");
  write("sy/later.msg", "late = from a later file\nshared = not sy's\n");
  messages_reload();
  EXPECT_STREQ(fmsg("late", 0), "from a later file");
  EXPECT_STREQ(fmsg("shared", 0), "shared text");
}
