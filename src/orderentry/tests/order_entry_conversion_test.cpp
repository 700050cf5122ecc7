// A quotation converted through F4 of order entry: its lines keep their
// extension rows, ship no earlier than the order under "OPSHIPDATE", and
// add their quantities to the product's period demand.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/globals/status.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/terms/order_terms.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/orderentry/tests/order_entry_company.h"
#include "src/release/transport/transport_tables.h"

using namespace order_entry_company;

namespace {

constexpr int opdetp_table = 180;

// Quotation Q1 of C1, required on 20/01/26: line 1 (3 of P1) ships on
// 16/01/26 and releases in part, line 2 (2 of P1) ships on 25/01/26.
const char* const order_entry_conversion_quotation = R"(
table slcustp.m
table opheadp.m
table opdetp.m
table ophead.m
row
  order_no "Q1"
  customer "C1"
  747 "Y"
  status "Q"
  date_required "20/01/26"
  434 "n"
  511 "N"
  541 "N"
  545 "Y"
table opdet.m
row
  order_no "Q1"
  lineno "   1"
  16 "P"
  warehouse "01"
  product "P1"
  202 3.0
  226 10.0
  234 10.0
  250 30.0
  738 "16/01/26"
row
  order_no "Q1"
  lineno "   2"
  16 "P"
  warehouse "01"
  product "P1"
  202 2.0
  226 10.0
  234 10.0
  250 20.0
  738 "25/01/26"
)";

std::string company(const char* ship_dates, const char* demand) {
  std::string text = company_text(std::string("system OPSHIPDATE \"") + ship_dates + "\"\nsystem OPINDEMAND \"" +
                                  demand + "\"\n" + order_entry_conversion_quotation);
  const std::string off = "system OPPARTREL \"NO\"\n";
  text.replace(text.find(off), off.size(), "system OPPARTREL \"YES\"\n");
  return text;
}

std::string line_partial_release(const char* number, int lineno) {
  opdet_rec row{};
  opdet_xstruct extension{};
  const std::string key_text = opdet_key(number, lineno);
  char key[121];
  std::snprintf(key, sizeof key, "%s", key_text.c_str());
  FXSelect(opdet_file, opdetp_table);
  if (!FileReadx(opdet_file, 2, -1, "D", 1, key, 0, &row, &extension, 0, 0, sizeof extension)) return "missing";
  return extension.partial_release;
}

// Line 1 of Q1 releases in part.
void write_partial_release_row() {
  char row[18] = {};
  std::memcpy(row, "Q1           1", 14);
  row[16] = 'Y';
  ASSERT_EQ(FileWrite(opdetp_table, 2, row, 0), 1);
  FileCloseAll();
  ASSERT_EQ(line_partial_release("Q1", 1), "Y");
}

}  // namespace

TEST(OrderEntryConversion, LinesKeepTheirExtensionsShipDatesAndDemand) {
  const struct {
    const char* ship_dates;
    const char* demand;
    const char* first_ship_date;
    double period_demand;
  } cases[] = {{"YES", "UPDATE", "20/01/26", 5.0}, {"NO", "NOUPDATE", "16/01/26", 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.ship_dates) + " " + c.demand);
    const fixture::RunCompany run_company(company(c.ship_dates, c.demand), "oe-convert-lines");
    write_partial_release_row();
    const fixture::ProgramRun run = order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n");
    ASSERT_EQ(run.status, 0) << run.output << run.capture;
    const std::vector<opdet_rec> lines = stored_lines("000043");
    ASSERT_EQ(lines.size(), 2u) << run.capture;
    EXPECT_STREQ(lines[0].crsd, c.first_ship_date);
    EXPECT_STREQ(lines[1].crsd, "25/01/26");
    EXPECT_EQ(line_partial_release("000043", 1), "Y");
    EXPECT_EQ(line_partial_release("Q1", 1), "missing");
    EXPECT_DOUBLE_EQ(stored_stock().period_demand[0], c.period_demand);
  }
}

// Under transport planning a quotation planned by line gives each line's
// plan row to the new order's line.
TEST(OrderEntryConversion, LinePlansMoveToTheNewOrder) {
  const std::string tables = "table ophdtp.m\ntable ophdrpc.m\ntable slcsttp.m\ntable opdttp.m\n"
                             "table opordtp.m\nrow\n0 \"Q1           1\"\n16 \"B2\"\n";
  const fixture::RunCompany run_company(company("NO", "NOUPDATE") + tables, "oe-convert-plans", {"DA0746", "DA0820"});
  write_partial_release_row();
  char plan_level_row[16] = {};
  std::memcpy(plan_level_row, "Q1        ", 10);
  plan_level_row[12] = '1';
  plan_level_row[14] = '0';
  ASSERT_EQ(FileWrite(1034, 2, plan_level_row, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(stored_lines("000043").size(), 2u) << run.capture;
  opordtp_rec plan{};
  char moved[121] = "000043       1";
  EXPECT_TRUE(FileRead(opordtp_file, 1, "D", 1, moved, 0, &plan, 0)) << run.capture;
  EXPECT_STREQ(plan.batch, "B2");
  char gone[121] = "Q1           1";
  EXPECT_FALSE(FileRead(opordtp_file, 1, "D", 1, gone, 0, &plan, 0));
}

// With payment letters a converted quotation's letter terms move to the
// new order: none are left behind under the erased quotation's number.
TEST(OrderEntryConversion, AQuotationsLetterTermsMoveToTheNewOrder) {
  const std::string tables =
      "system CM_INSTAL \"YES\"\ntable oplttrc.m\ntable oplttrm.m\nrow\n0 \"Q1        001\"\n14 \"30\"\n18 40.0\n"
      "row\n0 \"Q1        002\"\n14 \"60\"\n18 60.0\n";
  const fixture::RunCompany run_company(company("NO", "NOUPDATE") + tables, "oe-convert-terms");
  write_partial_release_row();
  const fixture::ProgramRun run = order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(stored_lines("000043").size(), 2u) << run.capture;
  const auto terms_of = [](const char* document) {
    letter_terms_session table;
    std::vector<std::string> found;
    term_item item{};
    while (order_term_read('N', document, item.term_no, lockflag::none, &item)) found.push_back(item.term_no);
    return found;
  };
  EXPECT_EQ(terms_of("000043"), (std::vector<std::string>{"001", "002"}));
  EXPECT_TRUE(terms_of("Q1").empty());
}

// Under DA0514 a line's history row goes with it: written for the new
// order's line, gone from the converted quotation.
TEST(OrderEntryConversion, LineHistoryMovesToTheNewOrder) {
  const fixture::RunCompany run_company(company("NO", "NOUPDATE") + "table opdeth.m\ntable cgrepos.m\n",
                                        "oe-convert-history", {"DA0514"});
  write_partial_release_row();
  const opdeth_rec history = opdeth_new_line("Q1           1");
  ASSERT_EQ(FileWrite(opdeth_file, 2, &history, 0), 1);
  FileCloseAll();
  const fixture::ProgramRun run = order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<F1>\n<F9>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  ASSERT_EQ(stored_lines("000043").size(), 2u) << run.capture;
  EXPECT_EQ(opdeth_exists("000043       1"), 1);
  EXPECT_EQ(opdeth_exists("000043       2"), 0);
  EXPECT_EQ(opdeth_exists("Q1           1"), 0);
}

// Under branch control (DA0744) a quotation with a line in a warehouse of a
// branch the user may not use cannot be converted: the number is asked again
// and nothing is written.
TEST(OrderEntryConversion, AQuotationOutsideTheUsersBranchesIsRefused) {
  setenv("CYCLOR_USER", "CLERK", 1);
  const fixture::RunCompany run_company(
      company("NO", "NOUPDATE") + "table stkubr.m\nrow\nuser \"CLERK\"\nbranch \"B2\"\n" +
          "table stkwbr.m\nrow\nbranch \"B1\"\nwarehouse \"01\"\n",
      "oe-convert-branch", {"DA0744"});
  write_partial_release_row();
  const fixture::ProgramRun run = order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<ENTER>\n<F1>\n<F1>\n<F1>\n");
  ASSERT_EQ(run.status, 0) << run.output << run.capture;
  EXPECT_NE(run.capture.find("Order Q1 has lines in warehouses of branches you may not use"), std::string::npos)
      << run.capture;
  EXPECT_TRUE(stored_lines("000043").empty());
  EXPECT_EQ(stored_lines("Q1").size(), 2u);
}

// A line of a standard order that cannot be read (its row, or its
// extension row) refuses the conversion: no order is written short of the
// line or without its extension.
TEST(OrderEntryConversion, AnUnreadableSourceLineRefusesTheConversion) {
  // The extension table holds line 1's row only.
  const struct {
    const char* table;
    const char* condition;
  } cases[] = {{"op/opdetp.m", ""}, {"op/opdet.m", "WHERE k1 = CAST('Q1           2' AS BLOB)"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    std::string text = company("NO", "NOUPDATE");
    const std::string quotation = "status \"Q\"";
    text.replace(text.find(quotation), quotation.size(), "status \"S\"");
    const fixture::RunCompany run_company(text, "oe-convert-unreadable");
    write_partial_release_row();
    ASSERT_EQ(fixture::damage_rows(run_company.file(c.table), c.condition), 1);
    const fixture::ProgramRun run =
        order_entry(run_company, "<F6>\nN<F9>\n<F4>\nQ1<F9>\n<ENTER>\n<ENTER>\n<F1>\n<F1>\n<F1>\n<F1>\n");
    EXPECT_TRUE(stored_lines("000043").empty()) << run.capture;
    bool found = false;
    stored_header("000043", &found);
    EXPECT_FALSE(found);
    const ophead_rec standard = stored_header("Q1", &found);
    EXPECT_TRUE(found);
    EXPECT_EQ(standard.status[0], 'S');
  }
}
