// User, device and program names of the run.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/program_info.h"
#include "platform/core/run/companies.h"
#include "platform/core/run/user.h"
#include "temp_dir.h"

namespace {

// Checks the names a run knows itself by: login, device, program and the company's modules.
// Environment variables stand in for the device and the message directory and are unset again
// afterwards. Program descriptions come from loaded messages, so these must be reloaded after each
// change of directory.
TEST(User, LoginNamesAreCut) {
  const passwd* pw = ::getpwuid(::geteuid());
  ASSERT_NE(pw, nullptr);
  EXPECT_EQ(std::string(ch_getuser()), std::string(pw->pw_name).substr(0, 8));
  EXPECT_STREQ(os_account(), ch_getuser());

  setenv("CYCLOR_DEVICE", "terminal-room-2", 1);
  // Device names are cut to 12 characters, login names to 8.
  EXPECT_STREQ(getdev(), "terminal-roo");
  unsetenv("CYCLOR_DEVICE");
  EXPECT_LE(std::strlen(getdev()), 12u);
}

TEST(ProgramInfo, OptionNameAndDescriptions) {
  // Null until a name is set, so this must run before anything else in the process calls
  // setprogname.
  EXPECT_EQ(getprogname(), nullptr);
  setprogname("op:opogen");
  EXPECT_STREQ(getprogname(), "op:opogen");

  TempDir dir;
  dir.write("messages/sy/programs.msg", "generate_orders = Generate recurring orders\n");
  setenv("CYCLOR_RESOURCES", dir.str().c_str(), 1);
  messages_reload();
  setapp("op", "order_load", 10);
  EXPECT_STREQ(prognamedesc("generate_orders"), "Generate recurring orders");
  EXPECT_EQ(prognamedesc("no_such_program"), nullptr);
  EXPECT_EQ(prognamedesc(""), nullptr);
  EXPECT_STREQ(getprog(), "order_load");  // the application state is restored
  unsetenv("CYCLOR_RESOURCES");
  // Drops the messages loaded from the directory that is about to be removed.
  messages_reload();
}

}  // namespace

namespace {

TEST(ProgramModules, ListFromTheCompanyRow) {
  workdir_rec row;
  std::memset(&row, ' ', sizeof row);
  // One entry more than a company can have: the list ends with an empty text, even when full.
  char modules[COMPANY_MODULES + 1][3];
  EXPECT_EQ(GetModules(&row, modules, COMPANY_MODULES + 1), 0);
  EXPECT_STREQ(modules[0], "");

  std::memcpy(row.modules, "OPslPO", 6);
  EXPECT_EQ(GetModules(&row, modules, COMPANY_MODULES + 1), 3);
  EXPECT_STREQ(modules[0], "op");
  EXPECT_STREQ(modules[1], "sl");
  EXPECT_STREQ(modules[2], "po");
  EXPECT_STREQ(modules[3], "");

  std::memset(row.modules, 'x', sizeof row.modules);  // a full list
  EXPECT_EQ(GetModules(&row, modules, COMPANY_MODULES + 1), COMPANY_MODULES);
  char few[3][3];
  // Three entries hold two modules and the empty end.
  EXPECT_EQ(GetModules(&row, few, 3), 2);  // bounded by the caller's list
  EXPECT_STREQ(few[2], "");
}

}  // namespace
