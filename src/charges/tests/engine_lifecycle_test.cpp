// The charge engine's start-up and shut-down with the caches the
// environment asks for, and the close-down of all tables with its routines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "src/charges/close_all_tables.h"
#include "src/charges/engine_lifecycle.h"
#include "src/charges/engine_memory.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/rules/rule_cache.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/token_tables.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/access/row_access.h"

namespace {

std::string join_row(const char* master, const char* joined) {
  return std::string("row\nmaster_table \"") + master + "\"\njoined_table \"" + joined +
         "\"\nsequence \"001\"\nkey_number 1\n";
}

// Both masters of the order set, a rule of an active and of a switched-off
// scheme, and a token.
std::string engine_fixture() {
  return "table cgejhead.m\n" + join_row("sop_order_detail", "") + join_row("sop_order_header", "") +
         "table cgejdet.m\ntable cgsrule.m\n"
         "row\nscheme_code \"AB\"\nrule_number \"0001\"\nrow\nscheme_code \"X1\"\nrule_number \"0001\"\n"
         "table cgchgsch.m\nrow\nscheme_code \"AB\"\npriority \"01\"\nrow\nscheme_code \"X1\"\npriority \"X\"\n"
         "table cgcrit.m\ntable cgtoken.m\nrow\ntoken_name \"LINEVALUE\"\nkind_word \"CURRVAL\"\n"
         "table cgtkxref.m\n";
}

std::string rule_schemes() {
  std::string schemes;
  char key[121] = "";
  cg_rule_rec rule{};
  CGReadRule("D", key, &rule);
  while (CGReadRule("N", key, &rule)) schemes += std::string(rule.rule.scheme_code, 4) + ";";
  return schemes;
}

bool token_found() {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", "LINEVALUE");
  cgtoken_rec row;
  return CGReadTokenRow("D", key, &row) != 0;
}

void delete_token_row() {
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", "LINEVALUE");
  cgtoken_rec row;
  ASSERT_TRUE(FileRead(cgtoken_file, 2, "D", 1, key, 1, &row, 0));
  ASSERT_TRUE(FileDelete(cgtoken_file, 2));
}

int calls = 0;
void count_call() { ++calls; }
void other_call() { calls += 100; }

}  // namespace

// "E": the rules of switched-off schemes stay out and no token cache is
// built; a second start after a shut-down builds the maps and the rule
// cache again from the tables as they are then.
TEST(EngineLifecycle, CacheOfEAndAStartAfterAShutDown) {
  setenv("CGCACHE", "E", 1);
  fixture::RunCompany company(engine_fixture(), "engine_lifecycle_e");
  CGInitialise();
  LinkedList* map = CGGetEJMap("sop_order_detail");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->record_count, 1);
  EXPECT_EQ(rule_schemes(), "AB  ;");
  delete_token_row();
  EXPECT_FALSE(token_found());  // read from the table
  CGTerminate();

  cgsrule_rec rule{};
  std::memcpy(rule.scheme_code, "AB  ", sizeof rule.scheme_code);
  std::snprintf(rule.rule_number, sizeof rule.rule_number, "%s", "0002");
  ASSERT_TRUE(FileWrite(cgsrule_file, 2, &rule, 0));
  char key[64];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s0010001", "sop_order_detail", "sop_order_header");
  cgejhead_rec join{};
  std::memcpy(reinterpret_cast<char*>(&join), key, 43);
  ASSERT_TRUE(FileWrite(cgejhead_file, 2, &join, 0));
  cgejdet_rec column{};
  std::memcpy(reinterpret_cast<char*>(&column), key, 47);
  std::snprintf(column.link_table, sizeof column.link_table, "sop_order_detail");
  std::snprintf(column.column_name, sizeof column.column_name, "order_no");
  ASSERT_TRUE(FileWrite(cgejdet_file, 2, &column, 0));

  CGInitialise();
  map = CGGetEJMap("sop_order_detail");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->record_count, 2);
  EXPECT_EQ(rule_schemes(), "AB  ;AB  ;");
  CGTerminate();
}

// "Y": the token tables are read from memory until the shut-down.
TEST(EngineLifecycle, TokenCachesOfY) {
  setenv("CGCACHE", "Y", 1);
  fixture::RunCompany company(engine_fixture(), "engine_lifecycle_y");
  CGInitialise();
  EXPECT_EQ(rule_schemes(), "AB  ;X1  ;");
  delete_token_row();
  EXPECT_TRUE(token_found());
  CGTerminate();
  EXPECT_FALSE(token_found());
  EXPECT_EQ(cg_walked_rules(), nullptr);
}

TEST(CloseAllTables, RoutinesRunOnceAtTheNextClose) {
  fixture::RunCompany company("table cgtoken.m\n", "close_all_tables");
  ASSERT_GE(FileHandle(cgtoken_file, 1), 0);
  close_all_tables();
  EXPECT_EQ(*Geterrcode(), 0);
  close_callback_register(1, count_call);
  close_callback_register(1, other_call);
  close_callback_register(1, count_call);
  close_callback_register(0, count_call);  // the second registration stays
  close_callback_register(0, count_call);
  close_callback_register(0, count_call);  // none left: nothing happens
  close_callback_register(1, count_call);
  close_callback_register(1, count_call);
  calls = 0;
  close_all_tables();
  EXPECT_EQ(calls, 102);
  close_all_tables();
  EXPECT_EQ(calls, 102);
  EXPECT_GE(FileHandle(cgtoken_file, 1), 0);  // tables open again on their next use
}

TEST(CloseAllTables, SeventeenthRoutineEndsTheRun) {
  fixture::RunCompany company("", "close_all_tables_full");
  for (int n = 0; n < 16; ++n) close_callback_register(1, count_call);
  EXPECT_EXIT(close_callback_register(1, other_call), testing::ExitedWithCode(1), "More than 16 routines");
}
