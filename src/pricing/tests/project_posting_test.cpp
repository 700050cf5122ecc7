// The project posting check: its checks in their order, the nominal code
// mapped step by step from the integration groups, the "PRPOSTMISS" rules
// for a mapped account that does not exist, and the messages kept.
#include <gtest/gtest.h>

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "src/assets/projects/project_messages.h"
#include "tools/run_company.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/nominal_rows.h"
#include "src/pricing/nominal/nominal_structure.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/pricing/tests/project_posting_fixture.h"
#include "tools/stored_tables.h"

namespace {

using project_fixture::posting_fixture;

struct Outcome {
  int result;
  std::string nominal;
  std::string message;  // the last message kept
};

Outcome checked_posting(const char* project_code, const char* code, const char* period) {
  set_project_message_mode(0, 0);
  dispatch_project_message(0, "");  // forget the last message
  char nominal[17] = {};
  const int result = project_posting_check(project_code, code, nominal, 0, 0, period, nullptr);
  return {result, nominal, project_last_message()->name};
}

}  // namespace

TEST(ProjectPosting, ChecksInOrderAndMapsTheNominalCode) {
  fixture::RunCompany company(posting_fixture, "project_posting");
  const struct {
    const char* project;
    const char* code;
    const char* period;
    int result;
    const char* nominal;
    const char* message;
  } cases[] = {
      // I1's account is missing and skipped; I2 maps through both steps.
      {"P1", "E1-01", "2503", 2, "500-10-0001", "warn_level"},
      {"P1", "E1-01", "2504", 2, "500-10-0001", "warn_level"},
      {"P1", "E1-01", "2502", -11, "", "bad_period"},
      {"P1", "E1", "2503", -8, "", "exp_not_detail"},
      // "o" passes like "O" and needs no prvt.m row.
      {"P2", "E1-01", "2503", 1, "500-10-0001", ""},
      {"P3", "E1-01", "2503", 0, "", "none_map_up!"},
      {"P4", "E1-01", "2503", 0, "", "all_blank!"},
      {"P5", "E1-01", "2503", -7, "", "proj_suspended"},
      {"P6", "E1-01", "2503", -7, "", "no_posting"},
      {"P7", "E1-01", "2503", -9, "", "per_inactive"},
      {"P8", "E1-01", "2503", -3, "", "invalid_intg_code"},
      {"P9", "E1-01", "2503", -4, "", "bad_ind"},
      {"PA", "E1-01", "2503", -13, "", "code_suspended"},
      {"PB", "E1-01", "2503", -12, "", "proj_exp_bad"},
      {"PZ", "E1-01", "2503", -1, "", "invalid_project"},
      {"P1", "E9-01", "2503", -2, "", "invalid_expense"},
      // Warn level 2: success through the first code gives no notice.
      {"PC", "E1-01", "2503", 1, "500-10-0001", ""},
  };
  for (const auto& c : cases) {
    const Outcome got = checked_posting(c.project, c.code, c.period);
    EXPECT_EQ(got.result, c.result) << c.project << " " << c.code << " " << c.period;
    EXPECT_EQ(got.nominal, c.nominal) << c.project;
    EXPECT_EQ(got.message, c.message) << c.project;
  }
}

TEST(ProjectPosting, AMissingMappedAccountFollowsPrpostmiss) {
  fixture::RunCompany company(posting_fixture, "project_posting_missing");
  const struct {
    const char* setting;
    int result;
    const char* message;
  } cases[] = {
      {"SKIP", 0, "none_map_up!"},
      {"WARNSKIP", 0, "none_map_up!"},
      {"ERROR", -5, "invalid_nlcode"},
      {"", -6, "invalid_syskey"},
      {"OTHER", -6, "invalid_syskey"},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(SysKeyPut("PRPOSTMISS", c.setting), -1);
    const Outcome got = checked_posting("P3", "E1-01", "2503");
    EXPECT_EQ(got.result, c.result) << c.setting;
    EXPECT_EQ(got.message, c.message) << c.setting;
  }
  ASSERT_EQ(SysKeyPut("PRPERIOD", ""), -1);
  EXPECT_EQ(checked_posting("P1", "E1-01", "2503").result, -10);
}

TEST(ProjectPosting, WithoutItsAccountTheSecondCodeMapsNothing) {
  // The account of I2 removed: every mapped account is missing.
  std::string without = posting_fixture;
  const std::size_t at = without.find("row\ncode \"500-10-0001\"\naccount_ind \"A\"\n");
  ASSERT_NE(at, std::string::npos);
  without.erase(at, std::strlen("row\ncode \"500-10-0001\"\naccount_ind \"A\"\n"));
  fixture::RunCompany company(without, "project_posting_unmapped");
  const Outcome got = checked_posting("P1", "E1-01", "2503");
  EXPECT_EQ(got.result, 0);
  EXPECT_EQ(got.nominal, "");
  EXPECT_EQ(got.message, "none_map_up!");
}

// A table of the check that cannot be read refuses the posting: it is not
// taken for a missing row, which would skip to the next integration code.
TEST(ProjectPosting, AnUnreadableTableRefusesThePosting) {
  // I1's account exists, so a skipped I2 would post PC to it.
  std::string with_account = posting_fixture;
  const std::size_t at = with_account.find("table nlmast.m\n");
  ASSERT_NE(at, std::string::npos);
  with_account.insert(at + std::strlen("table nlmast.m\n"), "row\ncode \"111-11-1111\"\naccount_ind \"A\"\n");
  for (const auto& [damaged, project] : {std::pair{"pr/prid.m", "PC"},
                                         {"nl/nlmast.m", "P1"},
                                         {"pr/prig.m", "P1"},
                                         {"pr/prpj.m", "P1"},
                                         {"pr/prer.m", "P1"}}) {
    fixture::RunCompany company(with_account, std::string("project_posting_damaged_") + (damaged + 3));
    EXPECT_TRUE(fixture::damage_table(company.file(damaged)));
    const Outcome got = checked_posting(project, "E1-01", "2503");
    EXPECT_EQ(got.result, project_posting_result::not_read) << damaged;
    EXPECT_EQ(got.nominal, "") << damaged;
    EXPECT_EQ(got.message, "table_not_read") << damaged;
  }
}

TEST(ProjectPosting, AnAccountMarkedAgainstMappedPostingsIsRefused) {
  fixture::RunCompany company(posting_fixture + "table nlprx.m\n", "project_posting_prx", {"DA0567"});
  struct {
    char key[18];
    char flag[2];
  } refused{};
  nominal_code_key(refused.key, "500-10-0001");
  std::replace(std::begin(refused.key), std::end(refused.key), '\0', ' ');  // key blank-padded to 18
  refused.flag[0] = 'D';
  ASSERT_EQ(AWrite(FileHandle(nlprx_file, 2), &refused, sizeof refused, 1), 0);
  for (const auto& [setting, next] : {std::pair{"ERROR", -14}, {"SKIP", -14}}) {
    ASSERT_EQ(SysKeyPut("PRPOSTMISS", setting), -1);
    const Outcome got = checked_posting("P2", "E1-01", "2503");
    EXPECT_EQ(got.result, next) << setting;
    EXPECT_EQ(got.message, "map_gl_inv") << setting;
  }
  ASSERT_EQ(SysKeyPut("PRPOSTMISS", "WARNSKIP"), -1);
  EXPECT_EQ(checked_posting("P2", "E1-01", "2503").message, "map_gl_inv_skip");
}

TEST(ProjectPosting, MaskMergeAndStructureMasks) {
  fixture::RunCompany company("system NLCODESTR \"3-2-4\"\n", "project_posting_masks");
  char nominal[17] = {};
  mask_merge(nominal, "123", "XXX--------");
  EXPECT_STREQ(nominal, "123--------");
  mask_merge(nominal, "4-5 ", "----XX-----");
  EXPECT_STREQ(nominal, "123-45-----");
  // A mask character equal to the next mapped one consumes it unchanged.
  mask_merge(nominal, "A999", "-------AXXX");
  EXPECT_STREQ(nominal, "123-45--999");
  // A code part keeps its hyphens; a project mapping's text loses them.
  char part_code[17] = {};
  nl_code_merge(part_code, "12-34 ", "XXXXX");
  EXPECT_STREQ(part_code, "12-34------");
  char mapped_code[17] = {};
  mask_merge(mapped_code, "12-34 ", "XXXXX");
  EXPECT_STREQ(mapped_code, "1234-------");
  char consumed[17] = {};
  nl_code_merge(consumed, "12-34", "XX-XX");
  EXPECT_STREQ(consumed, "12-34------");
  const int lengths[5] = {3, 2, 4, 0, 0};
  char mask[32];
  structure_mask_x(lengths, mask);
  EXPECT_STREQ(mask, "XXX-XX-XXXX");
  structure_mask_star(lengths, mask);
  EXPECT_STREQ(mask, "***-**-****");
  const int none[5] = {0, 3, 0, 0, 0};
  structure_mask_x(none, mask);
  EXPECT_STREQ(mask, "");
  std::strcpy(mask, "XXXXX*XXX");
  EXPECT_EQ(structure_mask_check(mask, lengths, 0), 0);
  EXPECT_STREQ(mask, "XXX-XX-*XXX");
  std::strcpy(mask, "XXXX");
  EXPECT_EQ(structure_mask_check(mask, lengths, 0), -1);
  std::strcpy(mask, "***-**-****");
  EXPECT_EQ(structure_mask_check(mask, lengths, 0), -1);  // no X
  EXPECT_EQ(structure_mask_check(mask, lengths, 1), 0);
}

TEST(ProjectPosting, NominalCodeSplit) {
  fixture::RunCompany company("system NLCCSTR \"2-1\"\nsystem NLACSTR \"4\"\n", "project_posting_split");
  char account[17], centre[17];
  nl_code_split("AB-C-1234", account, centre);
  EXPECT_STREQ(centre, "AB-C");
  EXPECT_STREQ(account, "1234");
}
