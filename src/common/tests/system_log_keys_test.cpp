// System-log entries and the allowed-key table.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/screen/keyboard.h"
#include "src/datafile/allowed_keys.h"
#include "src/common/system_log.h"
#include "tools/pricing_fixture.h"

namespace {

// Writes to the system log and reads the whole file back as one string, then sets key marks and
// checks them both in the table and through key_allowed. The log test needs setapp first, as the
// heading must name that program and getprog must still return it afterwards.
TEST(SystemLog, EntryHasHeadingLinesAndRestoresTheProgram) {
  pricing_fixture::Company company("syslog_entry");
  company.build();
  std::snprintf(Get_wdpath(), 4096, "%s", Get_mdpath());
  setapp("op", "op_load", 10);
  // The null ends the list of lines, so the argument after it must not reach the log.
  syslog_entry("first line", "second line", nullptr, "not written");
  log_field_change("price", "10", "12");
  std::stringstream text;
  text << std::ifstream(system_log_path()).rdbuf();
  const std::string log = text.str();
  EXPECT_NE(log.find("op op_load"), std::string::npos) << log;
  EXPECT_NE(log.find("\tfirst line\n\tsecond line\n\n"), std::string::npos) << log;
  EXPECT_EQ(log.find("not written"), std::string::npos) << log;
  EXPECT_NE(log.find("\tprice"), std::string::npos) << log;
  EXPECT_STREQ(getprog(), "op_load");
}

TEST(AllowedKeys, OnlyMoreAndApply) {
  keys_allow_only(1, 9, 0, 5);
  keys_allow_more(12, 41, 128, 0);
  EXPECT_EQ(allowed_key_table.marks[5], 0);  // after the closing 0
  EXPECT_EQ(allowed_key_table.mark_128, -1);
  keys_apply();
  EXPECT_TRUE(key_allowed(1));
  EXPECT_TRUE(key_allowed(9));
  EXPECT_TRUE(key_allowed(12));
  EXPECT_FALSE(key_allowed(2));
  // A list holding only the closing 0 allows nothing and wipes the earlier mark of key 1.
  keys_allow_only(0);
  EXPECT_EQ(allowed_key_table.marks[1], 0);
  EXPECT_EQ(allowed_key_table.mark_128, -1);  // never cleared
  allowkey(0);
}

}  // namespace
