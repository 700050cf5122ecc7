// The resource-ledger families: the effective-date extension forms of
// timesheet headers and transactions, the journal cross-reference routines,
// the narrative read of type 051 and the key converters.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/globals/globals.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/pricing/nominal/narrative_code_reads.h"
#include "src/tables/projects/resource_keys.h"
#include "src/tables/projects/resource_rows.h"
#include "src/tables/projects/resource_tables.h"

namespace {

// A company with a single timesheet header, TS1 with status H, and with the transaction table and
// both extension tables present but empty. An effective date found in them later can only have
// been written by the test itself.
const char* const timesheets = R"(
system RLFILESDD "rl/"
table rlth.m
row
timesheet "TS1"
status "H"
table rltshx.m
table rlta.m
table rltax.m
)";

// The row and the date are separate outputs of rlth_read, kept together here. Ten bytes hold a
// date such as "01/02/25", which takes eight characters and a terminator.
struct DatedRow {
  rlth_rec row{};
  char effective_date[10];
};

DatedRow read_timesheet() {
  DatedRow read;
  // The fill of 'q' makes an untouched date distinguishable from one that was read as blank.
  std::memset(read.effective_date, 'q', sizeof read.effective_date);
  char key[121] = "TS1       ";
  // EXPECT is needed here: the ASSERT macros return without a value and do not compile in a
  // function that returns a row.
  EXPECT_EQ(rlth_read(&read.row, 0, 1, 'D', 1, key, read.effective_date), 1);
  return read;
}

TEST(ResourceTables, WithoutTheFeatureTheExtensionRecordIsLeftAlone) {
  fixture::RunCompany company(timesheets, "rlth_plain");
  const DatedRow read = read_timesheet();
  EXPECT_EQ(read.row.status[0], 'H');
  // The first fill character is still there, so the read did not even blank the date.
  EXPECT_EQ(read.effective_date[0], 'q');
}

TEST(ResourceTables, WithTheFeatureTheEffectiveDateComesWithTheRow) {
  // The feature list is what sets this company apart from the one in the test before; the rows are
  // the same.
  fixture::RunCompany company(timesheets, "rlth_dated", {"DA0789"});
  DatedRow timesheet = read_timesheet();
  // Exactly ten characters are copied, the padded key without its terminator. The new key TS2
  // makes sure that the read further down can only find the row written here.
  std::memcpy(timesheet.row.timesheet, "TS2       ", 10);
  char written_date[10] = "01/02/25";
  ASSERT_EQ(rlth_write(&timesheet.row, 2, 0, written_date), 1);
  // The date starts empty and is not the buffer given to the write, so the value compared below
  // must have come from the read.
  char date[10] = "";
  char timesheet_key[121] = "TS2       ";
  ASSERT_EQ(rlth_read(&timesheet.row, 0, 1, 'D', 1, timesheet_key, date), 1);
  EXPECT_STREQ(date, "01/02/25");

  // A transaction written with its date is deleted with it.
  rlta_rec transaction{};
  // The format pads and cuts to 115 characters, the length of rlta_key1, so PROJ1 is followed by
  // 110 blanks.
  std::snprintf(transaction.key1, sizeof transaction.key1, "%-115.115s", "PROJ1");
  std::strcpy(date, "02/02/25");
  ASSERT_EQ(rlta_write(&transaction, 2, 0, date), 1);
  char key[121];
  std::snprintf(key, sizeof key, "%s", transaction.key1);
  char back[10] = "";
  rlta_rec locked{};
  ASSERT_EQ(rlta_read(&locked, 1, 2, 'D', 1, key, back), 1);
  EXPECT_STREQ(back, "02/02/25");
  EXPECT_EQ(rlta_delete(2, key), 1);
  // The extension table is read directly, not through rlta_read, to prove that the date's own
  // record went with the transaction. Error -2 then tells a missing record from a failed read.
  EXPECT_EQ(FileRead(rltax_file, 1, "D", 1, key, 0, &locked, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

TEST(ResourceTables, JournalCrossReferencesAndNarrativeCodes) {
  // Narrative keys start with their type, so code RATE1 of type 051 is stored as "051RATE1". Two
  // codes are kept so that one can be damaged after the other has been read well.
  fixture::RunCompany company(R"(
table rljx.m
row
line_key "J1        /0020031"
table cenatype.m
row
type "051"
validation "v"
table cenacode.m
row
narr_key "051RATE1"
description "Standard rate"
row
narr_key "051RATE2"
description "Night rate"
)",
                       "rljx_reads");
  rljx_rec row{};
  // The key goes in empty and comes back holding the key of the row found; the search after the
  // delete depends on that.
  char key[121] = "";
  EXPECT_EQ(rljx_read(&row, 1, 2, 'F', 1, key), 1);
  EXPECT_STREQ(key, "J1        /0020031");
  EXPECT_EQ(rljx_delete(2), 1);
  // The same key must no longer be found once its row is deleted.
  EXPECT_EQ(rljx_findkey(key, 1, 'D', 1), 0);

  char record[80];
  // As with the dates, the fill shows whether a failed read wrote into the record. Byte 11 is the
  // one checked because the description starts there after a good read.
  std::memset(record, 'q', sizeof record);
  char code[121] = "NONE";
  EXPECT_EQ(rl_narrative_051_read(record, 0, 1, 'D', 1, code), 0);
  EXPECT_EQ(*Geterrcode(), -2);
  EXPECT_EQ(record[11], 'q');
  // Callers pass the code without its type; the stored key it matches is "051RATE1".
  std::strcpy(code, "RATE1");
  EXPECT_EQ(rl_narrative_051_read(record, 0, 1, 'D', 1, code), -1);
  EXPECT_STREQ(record + 11, "Standard rate");
  // A code that cannot be read is no missing one.
  ASSERT_EQ(fixture::damage_rows(company.file("ce/cenacode.m"), "WHERE substr(CAST(k1 AS TEXT), 1, 8) = '051RATE2'"), 1);
  std::strcpy(code, "RATE2");
  EXPECT_EQ(rl_narrative_051_read(record, 0, 1, 'D', 1, code), 0);
  // A missing code and an unreadable one both return 0, so the error code is the only thing that
  // separates them: -2 for missing, another negative number for a failed read.
  EXPECT_LT(*Geterrcode(), 0);
  EXPECT_NE(*Geterrcode(), -2);
}

// Key fields laid out as the converters take them, one text per part.
std::string fields(std::initializer_list<std::pair<const char*, int>> parts) {
  std::string block;
  for (const auto& [text, width] : parts) {
    std::string field(text);
    // Each part takes its width plus one byte, filled with NULs. {"J1", 10} gives 11 bytes, so the
    // next part starts at offset 11. A text longer than its width would lose its terminator here.
    field.resize(static_cast<std::size_t>(width) + 1, '\0');
    block += field;
  }
  return block;
}

TEST(ResourceKeys, PartsAreLeftJustifiedAndCutToTheirWidths) {
  char key[121];
  // The temporary block lives until the end of the full statement, so its data pointer stays valid
  // during the call.
  rljx_key1_pack(key, fields({{"J1", 10}, {"/", 1}, {"002", 3}, {"0031", 4}}).data());
  EXPECT_STREQ(key, "J1        /0020031");
  rljx_key1_pack(key, fields({{"J1", 10}, {"", 1}, {"", 3}, {"0031", 4}}).data());
  // Empty parts still take up their width: 8 blanks after J1, 1 for the separator and 3 for the
  // next part make 12.
  EXPECT_EQ(std::string(key), "J1" + std::string(12, ' ') + "0031");

  rlcl_key2_pack(key, fields({{"CAL1", 10}, {"", 6}}).data());
  EXPECT_EQ(std::string(key), "CAL1" + std::string(12, ' '));

  // Four codes of ten characters each, passed as a single part of 40.
  const std::string codes = "GROUP1    TYPE1     RES1      HOURS     ";
  rlta_key1_pack(key, fields({{"PROJ1", 20}, {"EG", 10}, {"EXP", 20}, {"CAL1", 10}, {codes.c_str(), 40},
                              {"25011", 5}, {"0000000001", 10}})
                          .data());
  // The widths add up: 20 + 10 + 20 + 10 + 40 + 5 + 10 = 115.
  EXPECT_EQ(std::strlen(key), 115u);
  // 115 key characters and one terminator for each of the seven parts.
  std::string unpacked(122, '\0');
  rlta_key1_unpack(key, unpacked.data());
  // The offset skips the first four parts with their terminators, 64 bytes in all.
  EXPECT_EQ(std::string(unpacked.data() + 21 + 11 + 21 + 11), codes);

  char rlid_fields[49];
  // This key has 11 characters where the full one has 45, so the unpacking must treat the absent
  // tail as blanks. The buffer of 49 is 45 plus four terminators.
  rlid_key1_unpack("INT11CODE-A", rlid_fields);
  EXPECT_EQ(std::string(rlid_fields + 28), std::string(20, ' '));  // the fourth part, all blank
  EXPECT_STREQ(rlid_fields + 7, ("CODE-A" + std::string(14, ' ')).c_str());

  std::string rlur(120, '\0');
  // The 103 leading characters fill seven parts. With their terminators these take 110 bytes,
  // which is the offset the last part is read from.
  rlur_key5_unpack((std::string(103, 'x') + "25011").c_str(), rlur.data());
  EXPECT_STREQ(rlur.data() + 4 + 41 + 21 + 11 * 4, "25011");

  char group[11];
  // The 19 characters given are cut to the key's width of ten, while the short "G1" below is
  // padded to it.
  rlrg_key1_pack(key, "GROUP-NAME-TOO-LONG");
  EXPECT_STREQ(key, "GROUP-NAME");
  rlrg_key1_unpack("G1", group);
  EXPECT_STREQ(group, "G1        ");
}

// Every key packs to its length from fields filled to their widths, and
// unpacks to fields that pack to the same key.
TEST(ResourceKeys, EveryKeyHasItsLength) {
  using Pack = int (*)(char*, const void*);
  using Unpack = int (*)(const char*, void*);
  // The length is that of the packed key without its terminator. The longest is 118, which fits
  // the buffers of 121; a longer key added here needs larger ones.
  const struct {
    Pack pack;
    Unpack unpack;
    std::size_t length;
  } keys[] = {
      {rlkey01_pack, rlkey01_unpack, 10},       {rlkey05_pack, rlkey05_unpack, 12},
      {rlkey06_pack, rlkey06_unpack, 3},        {rlkey07_pack, rlkey07_unpack, 52},
      {rlkey08_pack, rlkey08_unpack, 43},       {rlcl_key1_pack, rlcl_key1_unpack, 15},
      {rlcl_key2_pack, rlcl_key2_unpack, 16},   {rlcp_key1_pack, rlcp_key1_unpack, 18},
      {rlfq_key1_pack, rlfq_key1_unpack, 13},   {rlfp_key1_pack, rlfp_key1_unpack, 4},
      {rlid_key1_pack, rlid_key1_unpack, 45},   {rlrr_key1_pack, rlrr_key1_unpack, 83},
      {rlrs_key2_pack, rlrs_key2_unpack, 20},   {rltd_key1_pack, rltd_key1_unpack, 15},
      {rlta_key1_pack, rlta_key1_unpack, 115},  {rlta_key2_pack, rlta_key2_unpack, 20},
      {rlar_key1_pack, rlar_key1_unpack, 115},  {rlrp_key1_pack, rlrp_key1_unpack, 75},
      {rlrp_key2_pack, rlrp_key2_unpack, 65},   {rlrp_key3_pack, rlrp_key3_unpack, 65},
      {rlpp_key1_pack, rlpp_key1_unpack, 66},   {rlpp_key3_pack, rlpp_key3_unpack, 56},
      {rlgr_key1_pack, rlgr_key1_unpack, 85},   {rlgr_key4_pack, rlgr_key4_unpack, 85},
      {rlgr_key6_pack, rlgr_key6_unpack, 75},   {rlgp_key1_pack, rlgp_key1_unpack, 76},
      {rlgp_key5_pack, rlgp_key5_unpack, 66},   {rltr_key1_pack, rltr_key1_unpack, 95},
      {rltr_key5_pack, rltr_key5_unpack, 85},   {rltp_key4_pack, rltp_key4_unpack, 86},
      {rltp_key6_pack, rltp_key6_unpack, 76},   {rlcr_key3_pack, rlcr_key3_unpack, 85},
      {rlcs_key2_pack, rlcs_key2_unpack, 76},   {rlbj_key1_pack, rlbj_key1_unpack, 70},
      {rlbj_key3_pack, rlbj_key3_unpack, 60},   {rlbg_key1_pack, rlbg_key1_unpack, 80},
      {rlbg_key5_pack, rlbg_key5_unpack, 70},   {rlbt_key4_pack, rlbt_key4_unpack, 90},
      {rlbc_key6_pack, rlbc_key6_unpack, 80},   {rlsm_key1_pack, rlsm_key1_unpack, 3},
      {rlup_key1_pack, rlup_key1_unpack, 109},  {rlup_key6_pack, rlup_key6_unpack, 99},
      {rlur_key1_pack, rlur_key1_unpack, 118},  {rlur_key4_pack, rlur_key4_unpack, 118},
      {rlkey09_pack, rlkey09_unpack, 95},       {rlkey10_pack, rlkey10_unpack, 85},
  };
  // No NUL occurs within the 400 characters, so each part is filled to its width and the length of
  // the result is the full key length.
  const std::string filled(400, 'x');
  for (const auto& k : keys) {
    char key[121];
    k.pack(key, filled.c_str());
    EXPECT_EQ(std::strlen(key), k.length) << k.length;
    char distinct[121];
    // The running alphabet makes parts that are swapped or shifted visible, which equal characters
    // would hide. It repeats after 26, so a shift by exactly 26 would not show.
    for (std::size_t i = 0; i < k.length; ++i) distinct[i] = static_cast<char>('A' + i % 26);
    distinct[k.length] = '\0';
    std::string unpacked(400, '\0');
    k.unpack(distinct, unpacked.data());
    // Packing what was just unpacked must restore the key, which ties the two converters of a pair
    // to the same widths.
    k.pack(key, unpacked.data());
    EXPECT_STREQ(key, distinct) << k.length;
  }
}

}  // namespace
