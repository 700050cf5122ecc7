// The charge and token tables: registered under their file numbers with the
// row lengths and key widths of their layouts, and their rows read back by
// key as stored.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/printlog.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/charge_rows.h"
#include "src/charges/printing/charge_print.h"
#include "src/charges/scheme_rows.h"
#include "tools/run_company.h"
#include "src/charges/token_tables.h"
#include "src/datafile/access/row_access.h"
#include "tools/test_rows.h"

TEST(ChargeTables, LayoutsAndKeys) {
  const struct {
    int file;
    const char* table;
    int row_bytes;
    int key_offset, key_length;
  } cases[] = {
      {cgoptnam_file, "cgoptnam.m", 41, 0, 40},   {cggrpsch_file, "cggrpsch.m", 138, 0, 40},
      {cgchgsch_file, "cgchgsch.m", 119, 0, 4},   {cgsrule_file, "cgsrule.m", 111, 0, 8},
      {cgchcode_file, "cgchcode.m", 123, 0, 8},   {cgchgdet_file, "cgchgdet.m", 133, 0, 12},
      {cgratcod_file, "cgratcod.m", 122, 0, 12},  {cgratdet_file, "cgratdet.m", 124, 0, 16},
      {cgbascal_file, "cgbascal.m", 118, 0, 12},  {cgbasseq_file, "cgbasseq.m", 212, 0, 24},
      {cgcrit_file, "cgcrit.m", 123, 0, 21},      {cgtoken_file, "cgtoken.m", 42, 0, 20},
      {cgtkxref_file, "cgtkxref.m", 91, 0, 48},   {cgpfldx_file, "cgpfldx.m", 50, 0, 24},
  };
  for (const auto& c : cases) {
    const dictionary::TableDefinition* definition = dictionary::registered_file(c.file);
    ASSERT_NE(definition, nullptr) << c.table;
    EXPECT_EQ(definition->file, c.table);
    EXPECT_EQ(definition->directory_key, "CEFILESDD") << c.table;
    EXPECT_EQ(definition->record_length, c.row_bytes) << c.table;
    const auto keys = dictionary::key_pairs_of(*definition);
    // The rules are also read by their charge code.
    ASSERT_EQ(keys.size(), c.file == cgsrule_file ? 2u : 1u) << c.table;
    EXPECT_EQ(keys[0].offset, c.key_offset) << c.table;
    EXPECT_EQ(keys[0].length, c.key_length) << c.table;
  }
  const auto rule_keys = dictionary::key_pairs_of(*dictionary::registered_file(cgsrule_file));
  EXPECT_EQ(rule_keys[1].offset, 45);
  EXPECT_EQ(rule_keys[1].length, 8);
}

// A scheme's rows as maintenance keys them, read back in key order.
TEST(ChargeTables, RowsReadBackByKey) {
  fixture::RunCompany company(R"(
table cgsrule.m
row
scheme_code "AB"
rule_number "0002"
criteria_id "0007"
charge_code "AB  0007"
calculation_type "S"
row
scheme_code "AB"
rule_number "0001"
criteria_id "0003"
table cgcrit.m
row
kind "C"
criteria_id "AB  0007"
line "0002"
text "&&002_B==2"
row
kind "C"
criteria_id "AB  0007"
line "0001"
text "001_A==1"
)",
                       "charge_tables_rows");
  char key[121] = "AB  ";
  cgsrule_rec rule;
  ASSERT_TRUE(FileRead(cgsrule_file, 1, "D", 1, key, 0, &rule, 0) == 0);
  ASSERT_TRUE(FileRead(cgsrule_file, 1, "N", 1, key, 0, &rule, 0));
  EXPECT_EQ(std::string(rule.rule_number), "0001");
  ASSERT_TRUE(FileRead(cgsrule_file, 1, "N", 1, key, 0, &rule, 0));
  EXPECT_EQ(std::string(rule.criteria_id), "0007");
  EXPECT_EQ(std::string(rule.charge_code), "AB  0007");
  EXPECT_EQ(std::string(rule.calculation_type), "S");

  // The criteria text is its lines joined in line order.
  char criteria_key[18];
  std::snprintf(criteria_key, sizeof criteria_key, "%-1.1s%-4.4s%-12.12s", "C", "AB", "0007");
  std::snprintf(key, sizeof key, "%s", criteria_key);
  std::string criteria;
  cgcrit_rec line;
  // Positioned before the criteria's first line: the key alone is no row.
  EXPECT_FALSE(FileRead(cgcrit_file, 1, "D", 1, key, 0, &line, 0));
  EXPECT_EQ(*Geterrcode(), dbstatus::missing);
  while (FileRead(cgcrit_file, 1, "N", 1, key, 0, &line, 0) && std::strncmp(key, criteria_key, 17) == 0)
    criteria += line.text;
  EXPECT_EQ(criteria, "001_A==1&&002_B==2");
}

// A table that fails is never read as a missing row: the read says so and
// the failure is reported naming the table.
TEST(ChargeTables, AFailedTableIsNoMissingRow) {
  fixture::RunCompany company("table cgchgsch.m\nrow\nscheme_code \"AB\"\ntable cgtoken.m\n", "charge_tables_failed");
  EXPECT_EQ(cg_scheme_exists("AB"), 1);
  EXPECT_EQ(cg_scheme_exists("ABC"), 0);
  EXPECT_EQ(cg_scheme_exists("ABCDE"), 0);
  ASSERT_TRUE(fixture::damage_table(company.path() + "/ce/cgtoken.m"));
  char key[121] = "LISTPRICE";
  cgtoken_rec row;
  EXPECT_EQ(cg_table_read(cgtoken_file, "D", key, &row), -1);
  EXPECT_TRUE(cg_read_failed());
  std::stringstream log;
  log << std::ifstream(printlog_path()).rdbuf();
  EXPECT_NE(log.str().find("Charge engine: table cgtoken.m could not be read"), std::string::npos) << log.str();
}
