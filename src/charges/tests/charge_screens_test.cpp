// The simple and part/full charge screens run from keystroke scripts: their
// checks, the rows they save, display and manual amount modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/maintenance/charge_screens.h"
#include "src/charges/maintenance/charge_translation.h"
#include "src/charges/maintenance/schemes/scheme_row_writes.h"
#include "src/charges/scheme_rows.h"
#include "src/charges/tests/scheme_row_reads.h"
#include "src/charges/tests/unit_rows.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/stock/rows/product_group_tables.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

const char* const screen_tables = R"(
table cgchcode.m
row
charge_code "T1  0002"
gl_code "OLDGL"
table stunitd.m
table stunitc.m
)";

// The company's fixture text: currencies, the charge tables and more.
std::string fixture_of(const std::string& more_tables) {
  std::string text(ledger_currency);
  text.append(screen_tables).append(charge_detail_tables).append(more_tables);
  return text;
}

class ScreenCompany : public fixture::RunCompany {
 public:
  ScreenCompany(const char* tag, const std::string& keys, const std::string& more_tables = "")
      : fixture::RunCompany(fixture_of(more_tables), tag, {}, keys) {
    unit_rows::write(path(), 0);
  }
};

cgchgsch_rec line_scheme(const char* marker = "NEWREC") {
  cgchgsch_rec header{};
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "T1");
  std::snprintf(header.priority, sizeof header.priority, "05");
  std::snprintf(header.level, sizeof header.level, "L");
  std::snprintf(header.calculation_code, sizeof header.calculation_code, "L");
  std::snprintf(header.new_scheme, sizeof header.new_scheme, "%s", marker);
  return header;
}

cgchcode_rec charge_row(const char* code) {
  cgchcode_rec row{};
  std::snprintf(row.charge_code, sizeof row.charge_code, "%s", code);
  std::snprintf(row.effective_date, sizeof row.effective_date, "01/01/15");
  std::snprintf(row.gl_code, sizeof row.gl_code, "GL100");
  return row;
}

}  // namespace

// Per unit with a percentage and a split discount on a line-level scheme
// are refused; then the charge is saved, and every charge of the scheme
// takes the G/L code.
TEST(SimpleChargeScreen, ChecksThenSaves) {
  ScreenCompany company("simple_charge_screen",
                        "%\n<ENTER>\n10\nY\n<F9>\n<ENTER>\nN\n<UP>\n<UP>\n<UP>\nY<F9>\n<ENTER>\nN<F9>\n");
  cgchgsch_rec header = line_scheme();
  cgchcode_rec charge = charge_row("T1  0001");
  EXPECT_EQ(charge_simple_screen("T1  0001", &charge, &header, charge_mode_maintain), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Per unit must be Y or N, and N for a percentage"), std::string::npos);
  EXPECT_NE(capture.find("A split discount is only allowed on order-level schemes"), std::string::npos);
  cgratcod_rec rate{};
  ASSERT_EQ(read_row(cgratcod_file, "T1  00010001", &rate), 1);
  EXPECT_STREQ(rate.rate_qualifier, "PERCENTAGE");
  cgratdet_rec line{};
  ASSERT_EQ(read_row(cgratdet_file, "T1  000100010001", &line), 1);
  EXPECT_STREQ(line.rate_value, "10");
  cgchcode_rec stored{};
  ASSERT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 1);
  EXPECT_STREQ(stored.split_discount, "N");
  EXPECT_STREQ(stored.effective_date, "01/01/15");
  ASSERT_EQ(read_row(cgchcode_file, "T1  0002", &stored), 1);
  EXPECT_STREQ(stored.gl_code, "GL100");
}

// Display mode waits for F9 and writes nothing; the manual amount mode hands
// the edited amount back in the charge row.
TEST(SimpleChargeScreen, DisplayAndManualAmount) {
  ScreenCompany company("simple_charge_modes", "<F9>\n<CLEAR>12.5<F9>\n");
  cgchgsch_rec header = line_scheme("");
  cgchcode_rec charge = charge_row("T1  0001");
  charge_block_rec block{};
  std::snprintf(block.rate_qualifier, sizeof block.rate_qualifier, "PERCENTAGE");
  std::snprintf(block.amount, sizeof block.amount, "10");
  std::snprintf(block.per_unit, sizeof block.per_unit, "N");
  ASSERT_EQ(simple_charge_write(block, "T1  0001", header), -1);
  EXPECT_EQ(charge_simple_screen("T1  0001", &charge, &header, charge_mode_display), -1);
  cgchcode_rec stored{};
  EXPECT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 0);

  std::memcpy(reinterpret_cast<char*>(&charge) + manual_amount_at, "7", 2);
  EXPECT_EQ(charge_simple_screen("T1  0001", &charge, &header, charge_mode_manual_amount), -1);
  EXPECT_STREQ(reinterpret_cast<char*>(&charge) + manual_amount_at, "12.5");
  EXPECT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 0);
}

// A stored charge of an order-level scheme with a split discount, opened
// again: the screen starts from the stored flag (not from the caller's row,
// which brings only code, date and G/L code), so saving a new amount keeps
// the split discount.
TEST(SimpleChargeScreen, SavingAgainKeepsTheStoredSplitDiscount) {
  ScreenCompany company("simple_charge_split_kept", "<ENTER>\n<ENTER>\n<CLEAR>15<F9>\n");
  cgchgsch_rec header = line_scheme("");
  std::snprintf(header.level, sizeof header.level, "O");
  charge_block_rec block{};
  std::snprintf(block.rate_qualifier, sizeof block.rate_qualifier, "PERCENTAGE");
  std::snprintf(block.split_discount, sizeof block.split_discount, "Y");
  std::snprintf(block.amount, sizeof block.amount, "10");
  std::snprintf(block.per_unit, sizeof block.per_unit, "N");
  ASSERT_EQ(simple_charge_write(block, "T1  0001", header), -1);
  cgchcode_rec stored = charge_row("T1  0001");
  std::snprintf(stored.split_discount, sizeof stored.split_discount, "Y");
  ASSERT_TRUE(cg_row_put(cgchcode_file, &stored));

  cgchcode_rec charge = charge_row("T1  0001");
  EXPECT_EQ(charge_simple_screen("T1  0001", &charge, &header, charge_mode_maintain), -1) << company.capture();
  ASSERT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 1);
  EXPECT_STREQ(stored.split_discount, "Y") << company.capture();
  cgratdet_rec line{};
  ASSERT_EQ(read_row(cgratdet_file, "T1  000100010001", &line), 1);
  EXPECT_STREQ(line.rate_value, "15");
}

// A stored charge whose rate cannot be read is not opened for change on
// either screen: it says so, leaves, and the stored rows stay as they were
// (the screens once showed blank fields and saved over the charge).
TEST(ChargeScreens, AChargeThatCannotBeReadIsNotOpenedForChange) {
  for (const bool part_full : {false, true}) {
    ScreenCompany company(part_full ? "charge_unread_part_full" : "charge_unread_simple", "<ENTER>\n<F1>\n");
    cgchgsch_rec header = line_scheme("");
    charge_block_rec block{};
    std::snprintf(block.rate_qualifier, sizeof block.rate_qualifier, "PERCENTAGE");
    std::snprintf(block.amount, sizeof block.amount, "10");
    std::snprintf(block.per_unit, sizeof block.per_unit, "N");
    std::snprintf(block.unit, sizeof block.unit, "BOX");
    block.full = 3;
    block.part = 1.5;
    ASSERT_EQ(part_full ? part_full_charge_write(block, "T1  0001", header) : simple_charge_write(block, "T1  0001", header), -1);
    cgratdet_rec before{};
    ASSERT_EQ(read_row(cgratdet_file, "T1  000100010001", &before), 1);
    ASSERT_GE(fixture::damage_rows(company.file("ce/cgratcod.m")), 1);
    cgchcode_rec charge = charge_row("T1  0001");
    const int result = part_full ? charge_part_full_screen("T1  0001", &charge, "", &header, charge_mode_maintain)
                                 : charge_simple_screen("T1  0001", &charge, &header, charge_mode_maintain);
    EXPECT_EQ(result, 0) << part_full;
    EXPECT_NE(company.capture().find("The charge T1  0001 could not be read"), std::string::npos)
        << part_full << company.capture();
    cgratdet_rec after{};
    ASSERT_EQ(read_row(cgratdet_file, "T1  000100010001", &after), 1);
    EXPECT_STREQ(after.rate_value, before.rate_value) << part_full;
    cgchcode_rec stored{};
    EXPECT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 0) << part_full;
  }
}

// The same on the screens of lines: a threshold charge whose second band,
// or a free-of-charge charge whose second detail, cannot be read is not
// opened for change (the screens once showed the lines read before it, and
// F9 saved the charge without the rest).
TEST(ChargeScreens, AListChargeWithAnUnreadableLineIsNotOpenedForChange) {
  const struct {
    bool threshold;
    const char* entry;
    const char* damaged_table;
    const char* damaged_key;
  } cases[] = {
      {true, "T\n%\nEA\n<ENTER>\n0\n100\n5<F8>\n100\n200\n7<F9>\n", "ce/cgratdet.m", "T1  000100010002"},
      {false, "N\n<ENTER>\n<ENTER>\n<ENTER>\n<ENTER>\n2\nEA\nFREE1<F8>\n3\nEA\nFREE1<F9>\n", "ce/cgchgdet.m",
       "T1  00010002"},
  };
  for (const auto& c : cases) {
    ScreenCompany company(c.threshold ? "charge_unread_threshold" : "charge_unread_foc",
                          std::string(c.entry) + "<ENTER>\n<ENTER>\n<F9>\n<ENTER>\n",
                          "table stock.m\nrow\nwarehouse \"01\"\nproduct \"FREE1\"\n");
    cgchgsch_rec header = line_scheme();
    cgchcode_rec charge = charge_row("T1  0001");
    const auto screen = [&](cgchgsch_rec* h) {
      return c.threshold ? charge_threshold_screen("T1  0001", &charge, h, charge_mode_maintain, "")
                         : charge_foc_screen("T1  0001", &charge, h, charge_mode_maintain);
    };
    ASSERT_EQ(screen(&header), -1) << c.threshold << company.capture();
    ASSERT_EQ(fixture::damage_rows(company.file(c.damaged_table),
                                   std::string("WHERE k1 = CAST('") + c.damaged_key + "' AS BLOB)"),
              1)
        << c.threshold;
    // Opened again: the failed read is told (Enter), then the refusal
    // (Enter); a screen that opened anyway would take F9 as a save.
    cgchgsch_rec stored_header = line_scheme("");
    EXPECT_EQ(screen(&stored_header), 0) << c.threshold;
    EXPECT_NE(company.capture().find("The charge T1  0001 could not be read"), std::string::npos)
        << c.threshold << company.capture();
    // The line read before the damaged one is still there, and the damaged
    // one was neither removed nor written again.
    cgchgdet_rec detail{};
    EXPECT_EQ(read_row(cgchgdet_file, "T1  00010001", &detail), 1) << c.threshold;
    cgratdet_rec band{};
    if (c.threshold) EXPECT_EQ(read_row(cgratdet_file, c.damaged_key, &band), -1) << "still damaged";
    else EXPECT_EQ(read_row(cgchgdet_file, c.damaged_key, &detail), -1) << "still damaged";
  }
}

TEST(RateQualifier, ShortFormsAndCurrencies) {
  fixture::RunCompany company(std::string(ledger_currency), "rate_qualifier_check");
  const struct {
    const char* entered;
    bool valid;
    const char* stored;
  } cases[] = {{"%", true, "PERCENTAGE"}, {"B", true, "BASECURR"}, {"T", true, "TRANCURR"},
               {"GBP", true, "GBP"},      {"XXX", false, "XXX"},     {"", false, ""}};
  for (const auto& c : cases) {
    char qualifier[11];
    std::snprintf(qualifier, sizeof qualifier, "%s", c.entered);
    EXPECT_EQ(rate_qualifier_check(qualifier), c.valid) << c.entered;
    EXPECT_STREQ(qualifier, c.stored);
  }
}

TEST(PartFullChargeScreen, RefusesAnUnknownUnitThenSaves) {
  ScreenCompany company("part_full_charge_screen", "XX\nT\n1.5\n3\n<F9>\n<ENTER>\nBOX\n<F9>\n");
  cgchgsch_rec header = line_scheme();
  cgchcode_rec charge = charge_row("T1  0001");
  EXPECT_EQ(charge_part_full_screen("T1  0001", &charge, "", &header, charge_mode_maintain), -1);
  EXPECT_NE(company.capture().find("The unit is not on file"), std::string::npos);
  cgratdet_rec full{}, part{};
  ASSERT_EQ(read_row(cgratdet_file, "T1  000100010001", &full), 1);
  ASSERT_EQ(read_row(cgratdet_file, "T1  000100020001", &part), 1);
  EXPECT_STREQ(full.rate_value, "   3.00");
  EXPECT_STREQ(part.rate_value, "   1.50");
  cgbascal_rec base{};
  ASSERT_EQ(read_row(cgbascal_file, "T1  00010001", &base), 1);
  EXPECT_STREQ(base.base_qualifier, "TRANCURR");
  cgchcode_rec stored{};
  ASSERT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 1);
  EXPECT_STREQ(stored.split_discount, "");
}

// Bands entered with F8; a band starting below the end of the one before is
// refused; the saved kind cannot change afterwards.
TEST(ThresholdChargeScreen, BandsKindAndRefusals) {
  ScreenCompany company("threshold_charge_screen",
                        "T\n%\nEA\n<ENTER>\n0\n100\n5<F8>\n50\n200\n7<F9>\n<ENTER>\n100<F9>\nC<F9>\n<ENTER>\n<F1>\n");
  cgchgsch_rec header = line_scheme();
  cgchcode_rec charge = charge_row("T1  0001");
  EXPECT_EQ(charge_threshold_screen("T1  0001", &charge, &header, charge_mode_maintain, ""), -1);
  EXPECT_NE(company.capture().find("The band starts below the end of the band before it"), std::string::npos);
  cgratdet_rec band{};
  ASSERT_EQ(read_row(cgratdet_file, "T1  000100010002", &band), 1);
  EXPECT_STREQ(band.rate_value, "7");
  EXPECT_STREQ(band.band_low, "100.00    ");
  cgchcode_rec stored{};
  ASSERT_EQ(read_row(cgchcode_file, "T1  0001", &stored), 1);
  EXPECT_STREQ(stored.threshold_kind, "T");

  cgchgsch_rec saved = line_scheme("");
  EXPECT_EQ(charge_threshold_screen("T1  0001", &charge, &saved, charge_mode_maintain, ""), 0);
  EXPECT_NE(company.capture().find("A charge cannot change between cumulative and threshold"), std::string::npos);
}

// A break with multiple "N" and an unknown product are refused; then the
// free goods are saved.
TEST(FreeOfChargeScreen, RefusalsThenSaves) {
  ScreenCompany company("foc_charge_screen",
                        "N\n<ENTER>\n5\n<ENTER>\n<ENTER>\n2\nEA\nNOPE<F9>\n<ENTER>\n0<F9>\n<ENTER>\nFREE1<F9>\n",
                        "table stock.m\nrow\nwarehouse \"01\"\nproduct \"FREE1\"\n");
  cgchgsch_rec header = line_scheme();
  cgchcode_rec charge = charge_row("T1  0001");
  EXPECT_EQ(charge_foc_screen("T1  0001", &charge, &header, charge_mode_maintain), -1);
  const std::string capture = company.capture();
  EXPECT_NE(capture.find("Leave this field blank"), std::string::npos);
  EXPECT_NE(capture.find("The product is not on file"), std::string::npos);
  cgbasseq_rec formula{};
  ASSERT_EQ(read_row(cgbasseq_file, "T1  00010001        0001", &formula), 1);
  EXPECT_STREQ(formula.formula, "2");
  cgchgdet_rec detail{};
  ASSERT_EQ(read_row(cgchgdet_file, "T1  00010001", &detail), 1);
  EXPECT_STREQ(detail.free_multiple, "N");
}

// A hierarchy code is found at any row of the table; a table that fails
// while it is searched refuses the code and reports the failure.
TEST(FreeOfChargeScreen, AHierarchyTableThatFailsIsReported) {
  ScreenCompany company("foc_hierarchy_failed", "<ENTER>\n",
                        "table sthier.m\nrow\nparent \"          \"\ncode \"H1        \"\n"
                        "row\nparent \"H1        \"\ncode \"H11       \"\n");
  EXPECT_EQ(hierarchy_code_exists(sthier_file, "H11"), 1);
  EXPECT_EQ(hierarchy_code_exists(sthier_file, "H2"), 0);
  const int failed_before = cg_failed_read_count();
  FileCloseAll();
  ASSERT_EQ(fixture::damage_rows(std::string(FilePrefix(sthier_file)) + FileName(sthier_file)), 2);
  EXPECT_EQ(hierarchy_code_exists(sthier_file, "H11"), 0);
  EXPECT_EQ(cg_failed_read_count(), failed_before + 1);
}

// Changing a cumulative order-level charge while an order not yet invoiced
// uses the scheme asks for F9; an invoiced order asks nothing.
TEST(ThresholdChargeScreen, CumulativeChangeConfirmation) {
  fixture::RunCompany company(
      "table opheadsc.m\nrow\nscheme_code \"C1\"\norder_no \"ORD1\"\nline_no \"   1\"\nsequence \"00001\"\n"
      "row\nscheme_code \"C2\"\norder_no \"ORD2\"\nline_no \"   1\"\nsequence \"00001\"\n"
      "table ophead.m\nrow\norder_no \"ORD1\"\nstatus \"1\"\nrow\norder_no \"ORD2\"\nstatus \"8\"\n",
      "threshold_confirm", {}, "<F1>\n<F9>\n");
  setapp("op", "charge_scheme_entry", 0);
  cgchgsch_rec header{};
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "C1  ");
  EXPECT_EQ(cumulative_change_confirm(header), 0);
  EXPECT_EQ(cumulative_change_confirm(header), -1);
  EXPECT_NE(company.capture().find("Orders not yet invoiced use this scheme"), std::string::npos);
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "C2  ");
  EXPECT_EQ(cumulative_change_confirm(header), -1);
}

// An order header that cannot be read (its table fails) is not taken for an
// invoiced order: the change is asked for, and F1 refuses it.
TEST(ThresholdChargeScreen, AnUnreadableOrderIsConfirmed) {
  fixture::RunCompany company(
      "table opheadsc.m\nrow\nscheme_code \"C2\"\norder_no \"ORD2\"\nline_no \"   1\"\nsequence \"00001\"\n"
      "table ophead.m\nrow\norder_no \"ORD2\"\nstatus \"8\"\n",
      "threshold_confirm_unread", {}, "<F1>\n");
  setapp("op", "charge_scheme_entry", 0);
  EXPECT_TRUE(fixture::damage_table(std::string(FilePrefix(ophead_file)) + FileName(ophead_file)));
  cgchgsch_rec header{};
  std::snprintf(header.scheme_code, sizeof header.scheme_code, "C2  ");
  EXPECT_EQ(cumulative_change_confirm(header), 0);
  EXPECT_NE(company.capture().find("Orders not yet invoiced use this scheme"), std::string::npos);
}
