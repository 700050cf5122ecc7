// Entity-join maps built from the join tables, the marking of the tables a
// condition group's tokens need, join paths in levels and SUM levels.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/printlog.h"
#include "src/charges/engine_memory.h"
#include "src/charges/joins/entity_join.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_lists.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "tools/run_company.h"
#include "src/datafile/list/linked_list.h"

namespace {

std::string join_key(const char* master, const char* joined) {
  char key[44];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s%-3.3s", master, joined, "001");
  return key;
}

std::string entity_join_row(const char* master, const char* joined, bool one_to_many, const char* sequence = "001",
                     int key_number = 1) {
  return std::string("row\nmaster_table \"") + master + "\"\njoined_table \"" + joined + "\"\nsequence \"" +
         sequence + "\"\nkey_number " + std::to_string(key_number) + "\njoin_number 7\none_to_many \"" +
         (one_to_many ? "Y" : "N") + "\"\n";
}

// The join's columns: n of them, named c1, c2 ..., from the link table.
std::string column_rows(const char* master, const char* joined, const char* link, int n) {
  std::string rows;
  for (int i = 1; i <= n; ++i) {
    char sequence[16];
    std::snprintf(sequence, sizeof sequence, "%04d", i);
    rows += "row\njoin_key \"" + join_key(master, joined) + "\"\ndetail_sequence \"" + sequence +
            "\"\nlink_table \"" + link + "\"\ncolumn_name \"c" + std::to_string(i) + "\"\nfirst_position " +
            std::to_string(i) + "\nlast_position " + std::to_string(i + 1) + "\n";
  }
  return rows;
}

// The order line's map: the header and the line's project one-to-one, the
// line history one-to-many with the scheme table one-to-one below it, and
// the repository one-to-many. The order header is a master of its own row
// only; the other masters each hold one faulty join.
std::string joins_fixture() {
  const char* line = "sop_order_detail";
  return "table cgejhead.m\n" + entity_join_row(line, "", false, "001", 3) + entity_join_row(line, "sop_order_header", false) +
         entity_join_row(line, "sop_line_project", false) + entity_join_row(line, "sop_line_history", true) +
         entity_join_row(line, "cg_schemes", false) + entity_join_row(line, "cg_repository", true) +
         entity_join_row("sop_order_header", "", false, "001", 2) + entity_join_row("cg_scheme_groups", "cg_schemes", false, "002") +
         entity_join_row("cg_option_groups", "cg_option_groups", false) +
         entity_join_row("cg_criteria", "no_such_table", false) + entity_join_row("cg_tokens", "cg_schemes", false) +
         entity_join_row("sop_line_project", "cg_schemes", false) + "table cgejdet.m\n" +
         column_rows(line, "sop_order_header", line, 8) + column_rows(line, "sop_line_project", line, 1) +
         column_rows(line, "sop_line_history", line, 2) +
         column_rows(line, "cg_schemes", "sop_line_history", 1) + column_rows(line, "cg_repository", line, 1) +
         column_rows("sop_line_project", "cg_schemes", "sop_line_project", 9);
}

// A token list of records of the group, each naming a table and a column.
LinkedList* tokens_of(const char* group, std::initializer_list<const char*> tables, int kind = 0,
                      const char* text = "T") {
  LinkedList* tokens = CGNewTokenList();
  int error = 0;
  CreateElementLists("", nullptr, tokens, nullptr, "", 0, &error);
  int n = 0;
  for (const char* table : tables) {
    token_list_rec record{};
    sequence_key(record.sequence, ++n);
    std::snprintf(record.group, sizeof record.group, "%s", group);
    record.text = CGStrDup(text);
    record.kind = kind;
    std::snprintf(record.table, sizeof record.table, "%s", table);
    std::snprintf(record.columns[0], sizeof record.columns[0], "%s", "c1");
    list_write(tokens, &record);
  }
  return tokens;
}

// "level:table;" of every step of the path.
std::string path_text(LinkedList* path) {
  std::string text;
  cg_ejpath_rec step;
  for (const char* mode = "F"; CGReadEJPath(path, mode, 0, nullptr, &step); mode = "N")
    text += std::string(step.level) + ":" + step.table + ";";
  return text;
}

int marks(LinkedList* map) {
  int marked = 0;
  cg_ejmap_rec entry;
  for (const char* mode = "F"; CGReadEJMap(map, mode, 0, nullptr, &entry); mode = "N") marked += entry.required != 0;
  return marked;
}

}  // namespace

TEST(EntityJoin, MapsOfTheOrderSet) {
  fixture::RunCompany company(joins_fixture(), "entity_join_maps");
  ASSERT_EQ(CGBuildEJMaps(0), -1);
  LinkedList* line_map = CGGetEJMap("sop_order_detail");
  ASSERT_NE(line_map, nullptr);
  EXPECT_EQ(CGBuildEJMaps(0), -1);
  EXPECT_EQ(CGGetEJMap("sop_order_detail"), line_map);  // kept, not built again
  EXPECT_EQ(line_map->record_count, 6);
  cg_ejmap_rec entry;
  char key[21];
  CGTableKeyText(key, "sop_order_detail");
  ASSERT_TRUE(CGReadEJMap(line_map, "D", 0, key, &entry));
  EXPECT_EQ(int{entry.key_number}, 3);
  EXPECT_STREQ(entry.link_table, "");
  CGTableKeyText(key, "sop_order_header");
  ASSERT_TRUE(CGReadEJMap(line_map, "D", 0, key, &entry));
  EXPECT_STREQ(entry.link_table, "sop_order_detail");
  EXPECT_EQ(int{entry.one_to_many}, 0);
  EXPECT_EQ(int{entry.join_number}, 7);
  EXPECT_STREQ(entry.columns[7], "c8");  // eight columns are taken
  EXPECT_EQ(entry.first[7], 8);
  EXPECT_EQ(entry.last[7], 9);
  CGTableKeyText(key, "sop_line_history");
  ASSERT_TRUE(CGReadEJMap(line_map, "D", 0, key, &entry));
  EXPECT_EQ(int{entry.one_to_many}, -1);

  LinkedList* header_map = CGGetEJMap("sop_order_header");
  ASSERT_NE(header_map, nullptr);
  EXPECT_EQ(header_map->record_count, 1);
  LinkedList* tokens = tokens_of("001", {"sop_order_header"});
  ASSERT_EQ(VerifyTokensAgainstEJMap("001", tokens, header_map), -1);
  LinkedList* path = CGBuildEJPath(header_map);
  EXPECT_EQ(path_text(path), "01:sop_order_header;");
  CGFreeEJPathList(path);
  CGFreeTokenList(tokens);
  CGFreeEJMaps();
}

TEST(EntityJoin, FaultyJoinsBuildNoMap) {
  fixture::RunCompany company(joins_fixture(), "entity_join_faults");
  const struct {
    const char* master;
    const char* message;
  } cases[] = {{"no_master", "master table no_master is not in the data dictionary"},
               {"cg_scheme_groups", "has a sequence other than 001"},
               {"cg_option_groups", "joins the master table to itself"},
               {"cg_criteria", "joined table no_such_table is not in the data dictionary"},
               {"cg_tokens", "has no join columns"},
               {"sop_line_project", "has more than 8 join columns"}};
  for (const auto& c : cases) {
    EXPECT_EQ(CGBuildEJMap(c.master), nullptr) << c.master;
    EXPECT_NE(fixture::run_log_text().find(c.message), std::string::npos) << c.master;
  }
}

// The tables a group's tokens need, in levels: one-to-one joins beside
// their table, a one-to-many join a level further down. Two one-to-many
// joins from one level make no path, and leave no mark for the next path.
TEST(EntityJoin, PathsInLevels) {
  fixture::RunCompany company(joins_fixture(), "entity_join_paths");
  LinkedList* map = CGBuildEJMap("sop_order_detail");
  ASSERT_NE(map, nullptr);
  LinkedList* tokens = tokens_of("002", {"cg_schemes", "sop_line_project", "sop_order_detail"});
  ASSERT_EQ(VerifyTokensAgainstEJMap("002", tokens, map), -1);
  EXPECT_EQ(marks(map), 4);
  LinkedList* path = CGBuildEJPath(map);
  EXPECT_EQ(path_text(path), "01:sop_order_detail;01:sop_line_project;02:sop_line_history;02:cg_schemes;");
  EXPECT_EQ(marks(map), 0);
  cg_ejpath_rec step;
  ASSERT_TRUE(CGReadEJPath(path, "L", 0, nullptr, &step));
  EXPECT_STREQ(step.link_table, "sop_line_history");
  EXPECT_STREQ(step.columns[0], "c1");
  EXPECT_EQ(CGCheckSumLevel("002", tokens, path), 2);
  CGFreeEJPathList(path);
  CGFreeTokenList(tokens);

  tokens = tokens_of("001", {"sop_line_history", "cg_repository"});
  ASSERT_EQ(VerifyTokensAgainstEJMap("001", tokens, map), -1);
  EXPECT_EQ(CGBuildEJPath(map), nullptr);
  EXPECT_NE(fixture::run_log_text().find("two one-to-many joins from one level"), std::string::npos);
  EXPECT_EQ(marks(map), 0);
  CGFreeTokenList(tokens);
  tokens = tokens_of("001", {"sop_order_header"});
  ASSERT_EQ(VerifyTokensAgainstEJMap("001", tokens, map), -1);
  path = CGBuildEJPath(map);
  EXPECT_EQ(path_text(path), "01:sop_order_detail;01:sop_order_header;");
  CGFreeEJPathList(path);
  CGFreeTokenList(tokens);
  CGFreeEJMapList(map);
}

// A table that is not on the map fails the group and clears every mark,
// also when it is named by a part of a combined token.
TEST(EntityJoin, TablesOffTheMap) {
  fixture::RunCompany company(joins_fixture(), "entity_join_off_map");
  LinkedList* map = CGBuildEJMap("sop_order_detail");
  ASSERT_NE(map, nullptr);
  LinkedList* tokens = tokens_of("001", {"cg_schemes", "cg_rate_codes"});
  EXPECT_EQ(VerifyTokensAgainstEJMap("001", tokens, map), 0);
  EXPECT_EQ(marks(map), 0);
  EXPECT_NE(fixture::run_log_text().find("table cg_rate_codes is not joined to the master table"), std::string::npos);
  CGFreeTokenList(tokens);

  tokens = tokens_of("001", {"sop_order_header"});
  token_list_rec combined;
  ASSERT_TRUE(list_read(tokens, "F", 0, nullptr, &combined));
  combined.sub_tokens = tokens_of("000", {"cg_tokens"});
  list_rewrite(tokens, &combined);
  EXPECT_EQ(VerifyTokensAgainstEJMap("001", tokens, map), 0);
  EXPECT_EQ(marks(map), 0);
  CGFreeTokenList(tokens);
  CGFreeEJMapList(map);
}

// The SUM level: the number after "SUM" (1 for none), or the deepest level
// without a SUM token; deeper than the path is refused.
TEST(EntityJoin, SumLevels) {
  fixture::RunCompany company(joins_fixture(), "entity_join_sum");
  LinkedList* path = CGCreateEJPathList();
  for (int level : {1, 1, 2}) {
    cg_ejpath_rec step{};
    CGLevelText(step.level, level);
    CGAddEJPath(path, &step);
  }
  const struct {
    const char* text;
    int kind;
    int level;
  } cases[] = {{"001_SUM2", token_kind::sum, 2}, {"001_SUM", token_kind::sum, 1},
               {"001_LINEVALUE", token_kind::currency_value, 2}, {"001_SUM3", token_kind::sum, 0}};
  for (const auto& c : cases) {
    LinkedList* tokens = tokens_of("001", {""}, c.kind, c.text);
    EXPECT_EQ(CGCheckSumLevel("001", tokens, path), c.level) << c.text;
    CGFreeTokenList(tokens);
  }
  EXPECT_NE(fixture::run_log_text().find("a SUM level lies deeper than the join path"), std::string::npos);
  EXPECT_EQ(CGRemoveEJPath(path, 0, "01"), -1);
  EXPECT_EQ(path->record_count, 1);
  CGFreeEJPathList(path);
}
