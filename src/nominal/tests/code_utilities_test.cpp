// The nominal-code utilities: segments and lengths of codes, the currency of
// a code created from its cost centre and account, group access, amounts in
// the account's currency and the group and sequence numbers of a row.
#include <gtest/gtest.h>

#include <fstream>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/nominal/account_currency.h"
#include "src/nominal/code_segments.h"
#include "src/datafile/code_structure_length.h"
#include "src/nominal/currency_rate_row.h"
#include "src/nominal/group_sequence.h"
#include "src/nominal/master_audit.h"
#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting_code_browse.h"
#include "src/nominal/short_code_access.h"
#include "src/pricing/currency/currency_tables.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "tools/fixture.h"
#include "tools/test_rows.h"
#include "tools/run_company.h"

namespace {

TEST(NominalCodeSegments, TailSegmentAndSplitByStructure) {
  char tail[32];
  // The tail is everything after the first dash, later dashes included; a code without a dash has
  // an empty tail.
  code_tail("4000-200-30", tail);
  EXPECT_STREQ(tail, "200-30");
  code_tail("4000", tail);
  EXPECT_STREQ(tail, "");

  // Eight results stay valid together.
  const char* first = code_segment("4000-200-30", 1);
  const char* second = code_segment("4000-200-30", 2);
  const char* third = code_segment("4000-200-30", 3);
  // A segment past the last one is an empty text, not a null pointer.
  const char* none = code_segment("4000-200-30", 4);
  EXPECT_STREQ(first, "4000");
  EXPECT_STREQ(second, "200");
  EXPECT_STREQ(third, "30");
  EXPECT_STREQ(none, "");

  const int structure[5] = {4, 3, 2, 0, 0};
  // The split takes no widths of its own, so the structure has to be set before it.
  posting_code_structure(structure);
  char s1[17], s2[15], s3[13], s4[11], s5[9];
  nl_split_code_segments("4000-200-30", s1, s2, s3, s4, s5);
  // Each part is padded with blanks to fill its buffer (16, 14, 12, 10 and 8 characters), not to
  // the structure's widths of 4, 3 and 2. Unused segments come back all blank, not empty.
  EXPECT_STREQ(s1, "4000            ");
  EXPECT_STREQ(s2, "200           ");
  EXPECT_STREQ(s3, "30          ");
  EXPECT_STREQ(s4, "          ");
  EXPECT_STREQ(s5, "        ");
}

TEST(NominalCodeSegments, StructureLengths) {
  // The dashes count: 4 + 3 + 2 characters and two dashes make 11.
  EXPECT_EQ(code_structure_length("4-3-2"), 11);
  const std::int32_t spread[5] = {4, 0, 3, 0, 0}, none[5] = {};
  // A width of zero adds neither characters nor a dash, even between two used segments: 4 + 3 and
  // one dash make 8.
  EXPECT_EQ(code_segments_length(spread, 5), 8);
  EXPECT_EQ(code_segments_length(none, 5), 0);
}

// Structure 4-3-2 with a cost centre of four characters and an account of
// "3-2"; cost centre 1000 and account 200-30 allow creation.
const std::string creatable = R"(
system NLCODESTR "4-3-2"
system NLCCSTR "4"
system NLACSTR "3-2"
system NLAUTO "YES"
system NLAUDTRAIL "YES"
system NLBASECURR "GBP"
table nlamast.m
table nlmast.m
row
code "1000"
currency "GBP"
row
code "1000-200"
table nlcost.m
row
code "1000"
description "Head office"
currency "EUR"
auto_create "Y"
row
code "2000"
currency "USD"
auto_create "N"
table nlacc.m
row
code "200-30"
description "Travel"
currency "GBP"
auto_create "Y"
)";

TEST(CodeCurrency, AMissingCodeIsCreatedFromItsCostCentreAndAccount) {
  fixture::RunCompany company(creatable, "nl_code_currency");
  EXPECT_EQ(cost_centre_part_length(), 4);
  char currency[4] = "";
  // Cost centre 1000 is in EUR while the account 200-30 and the base currency are GBP, so the
  // answer EUR shows that the cost centre's currency comes first.
  ASSERT_EQ(nominal_code_currency("1000-200-30", currency), 0);
  EXPECT_STREQ(currency, "EUR");
  nlmast_rec master{};
  // Keys of nlmast.m are padded with blanks to 16 characters: eleven for this code and five
  // blanks. Without the padding the look-up would not match.
  ASSERT_TRUE(fixture::read_row(company.file("nl/nlmast.m"), "1000-200-30     ", &master, sizeof master));
  EXPECT_STREQ(master.currency, "EUR");
  nlamast_rec audit{};
  char key[121] = "";
  // nlamast.m starts without rows, so whatever row is read here was written by the creation above.
  const int handle = dbi_open("nl/nlamast.m", 0, 0, 0);
  ASSERT_GE(handle, 0);
  ASSERT_GE(dbi_read(handle, 4, key, 1, 0, &audit, sizeof audit), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(std::string(audit.master, 11), "1000-200-30");
  EXPECT_STREQ(audit.audit_type, "c");

  // An existing code answers with its own currency; a cost centre that
  // forbids creation creates nothing.
  ASSERT_EQ(nominal_code_currency("1000", currency), 0);
  EXPECT_STREQ(currency, "GBP");
  // The account part 200-30 allows creation, so the refusal comes from cost centre 2000 alone;
  // both sides have to agree.
  EXPECT_EQ(nominal_code_currency("2000-200-30", currency), -1);
  // Checked at once, before another table call can set the error code anew.
  EXPECT_EQ(*Geterrcode(), -3);
  EXPECT_FALSE(fixture::read_row(company.file("nl/nlmast.m"), "2000-200-30     ", &master, sizeof master));
}

// A master row that is there but cannot be read is never taken for a missing
// code: nothing is created for it, not even its missing summary code.
TEST(CodeCurrency, AMasterThatCannotBeReadIsNotMadeAgain) {
  std::string text = creatable;
  // The 20 characters replaced are exactly the text searched for, the row of summary code
  // 1000-200. The company then has the full code but not its summary code, so any attempt at
  // creation would leave a 1000-200 row to be found below.
  text.replace(text.find("row\ncode \"1000-200\"\n"), 20, "row\ncode \"1000-200-30\"\ncurrency \"GBP\"\n");
  fixture::RunCompany company(text, "nl_code_currency_damaged");
  // The answer is the number of rows damaged. Asserting 1 makes sure that the padded key matched;
  // otherwise the test would run on an intact row.
  ASSERT_EQ(fixture::damage_rows(company.file("nl/nlmast.m"), "WHERE k1 = CAST('1000-200-30     ' AS BLOB)"), 1);
  char currency[4] = "";
  EXPECT_EQ(nominal_code_currency("1000-200-30", currency), -1);
  // The error must not look like an absent row, because absence is what leads to creating the
  // code.
  EXPECT_FALSE(dbstatus::no_row(*Geterrcode())) << *Geterrcode();
  nlmast_rec master{};
  EXPECT_FALSE(fixture::read_row(company.file("nl/nlmast.m"), "1000-200        ", &master, sizeof master));
}

// Under the vote-ledger mapping check a code without a mapping is created
// suspended; one whose mapping table cannot be read is not created.
TEST(CodeCurrency, AnUnreadableMappingCreatesNoCode) {
  const std::string text = std::string(creatable) +
                           "system NLSUSPACT \"STOP\"\nsystem VLMAPPLAN \"PL1\"\nsystem VLMAPCODE \"MC\"\n"
                           "system VLMAPCOMP \"CO1\"\nsystem GCFILESDD \"gc/\"\ntable gclist\n";
  // The two runs differ only in the state of gclist.m. Without a mapping the code is made and the
  // commit succeeds; with the table unread the call gives -1, the commit fails and no row remains.
  for (const bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "mapping unread" : "no mapping");
    fixture::RunCompany company(text, damaged ? "nl_code_map_unread" : "nl_code_map_none", {"DA0304"});
    if (damaged) {
      // Damaged only after the company is set up, so the table is there but cannot be read, which
      // differs from an empty one.
      EXPECT_TRUE(fixture::damage_table(company.file("gc/gclist.m")));
    }
    char currency[4] = "";
    // The failed read marks the open transaction as failed, and that shows only when it is
    // committed, so the call has to run inside one.
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(nominal_code_currency("1000-200-30", currency), damaged ? -1 : 0);
    EXPECT_EQ(dbi_commitx() >= 0, !damaged);
    nlmast_rec master{};
    // Read after the commit, so it tells what was really kept.
    const bool made = fixture::read_row(company.file("nl/nlmast.m"), "1000-200-30     ", &master, sizeof master);
    EXPECT_EQ(made, !damaged);
    if (made) {
      // Even with the action "STOP" a missing mapping does not prevent the creation; it only
      // leaves the new code suspended.
      EXPECT_STREQ(master.suspended, "Y");
    }
  }
}

TEST(CodeCurrency, AmountsInTheAccountCurrency) {
  fixture::RunCompany company(creatable, "nl_amount_currency");
  const struct {
    const char* line_currency;
    const char* account_currency;
    const char* year;
    int result;
    double amount;
  } cases[] = {
      {"EUR", "EUR", "", 0, 12.5},  // the account's own currency: no rate needed
      {"EUR", "", "", 0, 10.0},     // no account currency: the base amount
      {"EUR", "USD", "", -2, 0.0},  // a rate is needed but its year is blank
  };
  for (const auto& c : cases) {
    double amount = 0;
    // The line amount 12.5 and the base amount 10.0 differ, so the result tells which of them was
    // taken.
    EXPECT_EQ(nl_amount_for_currency(&amount, 12.5, 10.0, c.line_currency, c.account_currency, c.year, "01", "05",
                                     "01/05/25"),
              c.result)
        << c.account_currency;
    EXPECT_DOUBLE_EQ(amount, c.amount) << c.account_currency;
  }
  double amount = 0;
  char account_currency[4] = "";
  // 9999 is neither a master code nor a cost centre, so it has no currency and none can be created
  // for it.
  EXPECT_EQ(nl_amount_in_account_currency(&amount, 1, 2, "GBP", "9999", "25", "01", "05", "01/05/25",
                                          account_currency),
            -1);
  // Account 1000 is in GBP like the line, so no rate is looked up and the blank year and dates do
  // no harm. The line amount 1 is returned, not the base amount 2.
  EXPECT_EQ(nl_amount_in_account_currency(&amount, 1, 2, "GBP", "1000", "", "", "", "", account_currency), 0);
  EXPECT_STREQ(account_currency, "GBP");
  EXPECT_DOUBLE_EQ(amount, 1);
}

// Group RENT: a code of full access, then one the user may only enquire on.
const std::string secured_group = R"(
system NLCODESTR "3-4"
system NLCCSTR ""
system SECURITY "YES"
table cesec.m
row
group_code "G1  ENQ"
enquiry "y"
posting "n"
table nlcode.m
table nlmast.m
row
code "ABC-1234"
access_code "FULL"
row
code "ABC-5678"
access_code "ENQ"
)";

TEST(ShortCodeAccess, TheFirstRefusedSlotOrAGoneGroup) {
  // The two ENTER keys answer two messages: the one for the gone group, which appears even with
  // show_message 0, and the refusal asked for with show_message 1.
  fixture::RunCompany company(secured_group, "nl_short_code_access", {}, "<ENTER>\n<ENTER>\n");
  // Group G1 and access code ENQ lead to the row "G1  ENQ", which denies posting. FULL has no row
  // in cesec.m and is not refused.
  std::strcpy(Get_ugroup(), "G1");
  nl_coding context{};
  ASSERT_EQ(nl_open_codes(SysDirHandle(1, 0), &context, 0), 0);
  nlcode_rec group{};
  // The key is the short code padded to 10 characters and the row number in 4. The walk begins at
  // row 1, so a group without that row counts as gone.
  std::snprintf(group.key, sizeof group.key, "%-10.10s%4d", "RENT", 1);
  nominal_code_key(group.codes[0], "ABC-1234");
  // Index 3 is slot 4, as slots are counted from 1. The blank slots 2 and 3 between the two codes
  // are skipped and do not end the search.
  nominal_code_key(group.codes[3], "ABC-5678");
  // This copy is never written to the table, so its group has no first row.
  nlcode_rec missing = group;
  std::snprintf(missing.key, sizeof missing.key, "%-10.10s%4d", "GONE", 1);
  ASSERT_EQ(AWrite(context.posting_code_handle, &group, sizeof group, 1), 0);
  EXPECT_EQ(nl_short_code_access(&context, &group, 0, 0), 4);
  EXPECT_EQ(nl_short_code_access(&context, &missing, 0, 0), 1);
  EXPECT_NE(company.capture().find("Posting-code group GONE"), std::string::npos) << company.capture();
  EXPECT_EQ(nl_short_code_access(&context, &group, 0, 1), 4);
  EXPECT_NE(company.capture().find("You may not post to nominal code ABC-5678"), std::string::npos);
  // Clears the slot only in this copy; the stored row still holds the refused code. The answer 0
  // therefore shows that with one_row set the given row is judged, while the stored one only has
  // to exist.
  group.codes[3][0] = '\0';
  EXPECT_EQ(nl_short_code_access(&context, &group, 1, 0), 0);  // the row given alone
  nl_close_codes(&context);
}

TEST(GroupSequence, GroupSharedByAPostingAndSequenceByPostingType) {
  fixture::RunCompany company(R"(
system NLGROUPNO "0000000041"
system NLGGROUPNO "0000000007"
system NLSEQUENCE "0000000100"
system NLSEQGROUP "G000000009"
table nlmast.m
row
code "ABC-1234"
posting_type "G"
)",
                              "nl_group_sequence");
  char group[11] = "", group_g[11] = "";
  char row[403];
  std::memset(row, ' ', sizeof row);
  ASSERT_TRUE(nl_assign_group_sequence(-1, group, group_g, row, "Y"));
  // Both numbers are raised before use: 41 gives group 42 and 100 gives sequence 101, each in ten
  // digits, side by side from offset 371.
  EXPECT_EQ(std::string(row + 371, 20), "00000000420000000101");
  EXPECT_EQ(std::string(row + 392, 10), std::string(10, ' '));
  ASSERT_TRUE(nl_assign_group_sequence(-1, group, group_g, row, "Y"));
  // The group buffer was filled by the first call, so the group stays 42 and only the sequence
  // moves on, to 102.
  EXPECT_EQ(std::string(row + 371, 20), "00000000420000000102");
  // The account sits at offset 2 of the row, 16 characters wide. Its posting type "G" can only be
  // found now that a master handle is passed.
  std::memcpy(row + 2, "ABC-1234        ", 16);
  const int master = dbi_open("nl/nlmast.m", 0, 0, 0);
  ASSERT_GE(master, 0);
  ASSERT_TRUE(nl_assign_group_sequence(master, group, group_g, row, ""));
  dbi_close(master, 0);
  // Type G draws on its own counters: group 7 becomes 8, and G000000009 becomes G000000010 with
  // its letter kept.
  EXPECT_EQ(std::string(row + 371, 20), "0000000008G000000010");
  // Raised once for three calls: the second reused the group and the third took the other counter.
  EXPECT_STREQ(SysKeyValue("NLGROUPNO", "10"), "0000000042");
}

// GBP is the nominal base currency; a rate row leads from it to USD only.
TEST(CurrencyRateRow, TheBaseCurrencyOrARateRowFromIt) {
  fixture::RunCompany company(R"(
system NLBASECURR "GBP"
table cencur.m
row
to_currency "GBP"
decimals 2
row
to_currency "USD"
decimals 2
row
to_currency "EUR"
decimals 2
row
from_currency "GBP"
year "25"
to_currency "USD"
currency_type "01"
operator "/"
)",
                              "nl_currency_rate_row");
  const int handle = FileHandle(66, 1);
  ASSERT_GE(handle, 0);
  cencur_rec row{};
  char base[4] = "";
  // A blank currency is filled in with the base currency. No rate row leads from GBP to itself,
  // yet the call succeeds and gives the operator "*".
  ASSERT_EQ(nl_currency_rate_row(handle, base, &row), 1);
  EXPECT_STREQ(base, "GBP");
  EXPECT_STREQ(row.currency_operator, "*");
  char usd[4] = "USD";
  ASSERT_EQ(nl_currency_rate_row(handle, usd, &row), 1);
  // The key of a rate row begins with the currency it leads from, here the base currency.
  EXPECT_EQ(std::string(row.key, 3), "GBP");
  EXPECT_STREQ(row.currency_operator, "/");
  char eur[4] = "EUR";
  EXPECT_EQ(nl_currency_rate_row(handle, eur, &row), 0);
  // EUR is a known currency without a rate row from GBP. The row is emptied, so the USD rate read
  // just before cannot be mistaken for it.
  EXPECT_EQ(row.key[0], '\0');

  nl_currency_display display{};
  EXPECT_EQ(nl_currency_descriptor(handle, usd, "01", 12.5, &display), 1);
  // The two decimals come from the currency's own row, the operator from its rate row.
  EXPECT_STREQ(display.picture, "N20.2");
  EXPECT_STREQ(display.print_format, "%20.2f");
  EXPECT_STREQ(display.operator_text, "/");
}

}  // namespace
