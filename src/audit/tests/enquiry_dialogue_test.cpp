// The enquiry dialogue run by keystroke scripts: accepting a row for a
// caller, leaving without one, and the linked enquiries of a row.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/audit/audit_row_tables.h"
#include "src/audit/enquiries/enquiry_paint.h"
#include "src/audit/enquiries/enquiry_load.h"
#include "src/audit/enquiries/enquiry_tables.h"
#include "src/audit/enquiries/linked_enquiries.h"
#include "src/audit/header_audit_tables.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/tests/enquiry_fixture.h"
#include "src/datafile/directory/table_description.h"
#include "tools/capture_screens.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

using enquiry_test::TRow;
using enquiry_test::WindowSpec;
using fixture::capture_waits;
using fixture::shows;

const std::vector<TRow> kRows = {{"A", "1", "x", 5}, {"B", "2", "y", -2}, {"C", "3", "z", 0.5}};

struct Accepted {
  int result = 0;
  char value1[kSelectionWidth + 1] = {};
  char row[20] = {};
  std::string capture;
};

// Runs the enquiry of one window over t, called to choose a row of t whose
// c01 comes back, with the keys.
Accepted choose_row(const std::string& keys) {
  fixture::RunCompany company(enquiry_test::definition("EC", {{"W1", 1}}), "enq_dialogue");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_t());
  enquiry_test::write_t_rows(kRows);
  company.script(keys);
  Accepted accepted;
  EnquiryCall call;
  call.enquiry = "EC";
  call.start_table = "t";
  call.return_column1 = "c01";
  call.value1_out = accepted.value1;
  call.row_out = accepted.row;
  accepted.result = RunEnquiry(call);
  accepted.capture = company.capture();
  return accepted;
}

}  // namespace

// F9 on the second row accepts it: its c01 and the row come back.
TEST(EnquiryDialogue, F9AcceptsTheCurrentRowOfTheStartTable) {
  const Accepted accepted = choose_row("<DOWN>\n<F9>\n");
  EXPECT_EQ(accepted.result, 1) << accepted.capture;
  EXPECT_STREQ(accepted.value1, "y");
  EXPECT_EQ(std::string(accepted.row, 6), "B  2  ");
  const std::vector<std::string> waits = capture_waits(accepted.capture);
  ASSERT_EQ(waits.size(), 2u) << accepted.capture;
  EXPECT_TRUE(shows(waits[0], "A   1   x") && shows(waits[0], "C   3   z")) << waits[0];
}

// F1 leaves without a row: 0 and nothing returned.
TEST(EnquiryDialogue, F1LeavesWithoutARow) {
  const Accepted accepted = choose_row("<DOWN>\n<F1>\n");
  EXPECT_EQ(accepted.result, 0) << accepted.capture;
  EXPECT_STREQ(accepted.value1, "");
}

// The linked enquiries of a row of x: the configured enquiries first, then
// the join from x, then the join to x (by its from-table).
TEST(EnquiryDialogue, LinkedEnquiriesListEnquiriesThenJoinsFromAndTo) {
  fixture::RunCompany company(enquiry_test::definition("EL", {{"W1", 1}}, {}, "x"), "enq_linked");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  dictionary::TableDefinition y = enquiry_test::table_named_long("y", 3);
  enquiry_test::define(y);
  dictionary::TableDefinition z = enquiry_test::table_named_long("z", 3);
  z.joins = {{"z_to_x", "x", {"k1"}, {"k1"}, "MO"}};
  dictionary::TableDefinition x = enquiry_test::table_named_long("x", 3);
  x.joins = {{"x_to_y", "y", {"k1"}, {"k1"}, "MO"}};
  enquiry_test::define(x);
  enquiry_test::define(z);
  company.script("<F1>\n");
  DbTable* table = db_describe("x", nullptr);
  ASSERT_NE(table, nullptr);
  char row[8] = "K1 ";
  LinkedEnquiries(table, row, "", 0, "", nullptr, "");
  db_undescribe(table);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 1u) << company.capture();
  const std::size_t enquiries = waits[0].find(kLinkedEnquiriesLine);
  const std::size_t from = waits[0].find("x_to_y");
  const std::size_t to = waits[0].find("\n z ");
  ASSERT_NE(enquiries, std::string::npos) << waits[0];
  EXPECT_LT(enquiries, from) << waits[0];
  EXPECT_LT(from, to) << waits[0];
  EXPECT_NE(to, std::string::npos) << waits[0];
}

namespace {

// Lists the links of a row of x, to which a join of z leads, after the
// dictionary's column table has failed; exits 0 when the list returns.
void list_links_with_a_failed_dictionary() {
  fixture::RunCompany company(enquiry_test::definition("EL", {{"W1", 1}}, {}, "x"), "enq_linked_failed");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_named_long("x", 3));
  dictionary::TableDefinition z = enquiry_test::table_named_long("z", 3);
  z.joins = {{"z_to_x", "x", {"k1"}, {"k1"}, "MO"}};
  enquiry_test::define(z);
  company.script("<ENTER>\n<F1>\n");
  DbTable* table = db_describe("x", nullptr);
  if (!table || !FileDbt(ceenqh_file)) std::exit(2);  // both described while the dictionary stands
  const std::string columns = dictionary::dictionary_table_path(2);
  if (!fixture::damage_table(columns)) std::exit(9);
  char row[8] = "K1 ";
  LinkedEnquiries(table, row, "", 0, "", nullptr, "");
  std::exit(0);
}

}  // namespace

// The table of a join to the row's table that the dictionary cannot
// describe because a dictionary table failed is not a table it does not
// know: the run stops, naming the failure, instead of leaving the join out
// of the list.
TEST(EnquiryDialogue, AFailedDictionaryStopsTheLinkedEnquiries) {
  EXPECT_EXIT(list_links_with_a_failed_dictionary(), ::testing::ExitedWithCode(1), "The enquiry stopped");
}

// F9 on the first window goes on to the second, which selects by the first
// window's current row; moving down in the first reads the second again.
TEST(EnquiryDialogue, ASecondWindowFollowsTheCurrentRowOfTheFirst) {
  fixture::RunCompany company(
      enquiry_test::definition("ED", {{"W1", 1}, {"W2", 2, "t", "U", "u_disp"}},
                               {enquiry_test::column_row("ED", "W2", "k1", "W1.k1")}),
      "enq_dependants");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_t());
  enquiry_test::write_t_rows(kRows);
  company.script("<F9>\n<DOWN>\n<F1>\n");
  EnquiryCall call;
  call.enquiry = "ED";
  EXPECT_EQ(RunEnquiry(call), 1) << company.capture();
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 3u) << company.capture();
  // The second window's display stands below the first's: its rows follow its title.
  const auto second_window = [](const std::string& screen) { return screen.substr(screen.rfind(" Rows")); };
  EXPECT_TRUE(shows(second_window(waits[1]), "\n A   1   x\n")) << waits[1];
  EXPECT_FALSE(shows(second_window(waits[1]), " B ")) << waits[1];
  EXPECT_TRUE(shows(second_window(waits[2]), "\n B   2   y\n")) << waits[2];
  EXPECT_FALSE(shows(second_window(waits[2]), " A ")) << waits[2];
}

// A row of the audit row enquiry offers F8 when "AUJOIN" is "YES"; it
// shows the linked enquiries of the row.
TEST(EnquiryDialogue, F8OfTheRowEnquiryShowsItsLinks) {
  fixture::RunCompany company("system AUJOIN \"YES\"\n" + enquiry_test::definition("EL", {{"W1", 1}}, {}, "x"),
                              "enq_row_f8");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_named_long("x", 3));
  company.script("<F8>\n<F1>\n<F1>\n");
  DbTable* table = db_describe("x", nullptr);
  ASSERT_NE(table, nullptr);
  char row[8] = "K1 ";
  RowAuditEnquiry(table, row, 1, "N", "", 0, "");
  db_undescribe(table);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 3u) << company.capture();
  EXPECT_TRUE(shows(waits[1], kLinkedEnquiriesLine)) << waits[1];
}

// Back from an enquiry run from the links, the row's head is shown again
// with the comment it had, under the choice of the next enquiry.
TEST(EnquiryDialogue, TheRowHeadKeepsItsCommentAfterALinkedEnquiry) {
  fixture::RunCompany company("system AUJOIN \"YES\"\n" + enquiry_test::definition("EL", {{"W1", 1}}, {}, "x"),
                              "enq_row_f8_comment");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_named_long("x", 3));
  enquiry_test::define(enquiry_test::table_t());
  enquiry_test::write_t_rows(kRows);
  company.script("<F8>\n<F9>\n<F9>\n<F1>\n<F1>\n<F1>\n<F1>\n");
  DbTable* table = db_describe("x", nullptr);
  ASSERT_NE(table, nullptr);
  char row[8] = "K1 ";
  RowAuditEnquiry(table, row, 1, "N", "A comment", 0, "");
  db_undescribe(table);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 7u) << company.capture();
  EXPECT_TRUE(shows(waits[4], "EL ") && shows(waits[4], "A comment")) << waits[4];
}

// A selection typed on the selection form narrows the display; a reference
// to a window that does not exist is refused and input resumes there.
TEST(EnquiryDialogue, TypedSelectionNarrowsTheDisplay) {
  WindowSpec window{"W1", 1, "t", "T", "t_disp", "t_sel"};
  window.select_going_forward = "Y";
  fixture::RunCompany company(enquiry_test::definition("ET", {window}), "enq_typed_selection");
  enquiry_test::EnquiryResources resources(company.path() + "/res");
  enquiry_test::define(enquiry_test::table_t());
  enquiry_test::write_t_rows(kRows);
  company.script("<DOWN>\nW9.k1<F9>\n<ENTER>\n<CLEAR>B:C<F9>\n<F1>\n");
  EnquiryCall call;
  call.enquiry = "ET";
  EXPECT_EQ(RunEnquiry(call), 1) << company.capture();
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 5u) << company.capture();
  setapp("ce", "enqtest", 0);
  EXPECT_TRUE(shows(waits[2], fmsg("xref_window_missing", "W9", 0))) << waits[2];
  EXPECT_TRUE(shows(waits[4], " B   2   y") && shows(waits[4], " C   3   z")) << waits[4];
  EXPECT_FALSE(shows(waits[4], " A   1   x")) << waits[4];
}

// A row of an audit row table leads to its event and to the audited row,
// one row each; from the audited table the audit row table is not listed,
// having no key that begins with the primary key's columns.
TEST(EnquiryDialogue, LinksOfAnAuditRowTable) {
  fixture::RunCompany company("table ophead.m\n", "enq_audit_row_links");
  ASSERT_EQ(AudCreateRowDef("sop_order_header    "), 1);
  company.script("<F1>\n<ENTER>\n");
  DbTable* rows = db_describe("sop_order_headera", nullptr);
  DbTable* audited = db_describe("sop_order_header", nullptr);
  ASSERT_NE(rows, nullptr);
  std::vector<char> row(static_cast<std::size_t>(rows->record_length), ' ');
  LinkedEnquiries(rows, row.data(), "", 0, "", nullptr, "");
  LinkedEnquiries(audited, row.data(), "", 0, "", nullptr, "");
  db_undescribe(rows);
  db_undescribe(audited);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 2u) << company.capture();
  EXPECT_TRUE(shows(waits[0], "ce_audit_event") && shows(waits[0], "sop_order_header ")) << waits[0];
  setapp("au", "tables", 0);
  EXPECT_TRUE(shows(waits[1], fmsg("no_joins", 0))) << waits[1];
}

// A key text that fills key 1 shows that row's enquiry; a shorter one
// browses the rows it begins.
TEST(EnquiryDialogue, TableByKeyShowsTheRowOrTheRange) {
  fixture::RunCompany company("", "enq_table_by_key");
  enquiry_test::define(enquiry_test::table_t());
  enquiry_test::write_t_rows(kRows);
  company.script("<F1>\n<F1>\n");
  EnquireTableByKey("t", "B  2  ", "1");
  EnquireTableByKey("t", "C", "");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 2u) << company.capture();
  EXPECT_TRUE(shows(waits[0], "c01") && shows(waits[0], " y")) << waits[0];
  EXPECT_TRUE(shows(waits[1], "C") && !shows(waits[1], ">A") && !shows(waits[1], " B ")) << waits[1];
  EXPECT_FALSE(shows(waits[1], "%%")) << waits[1];
}

// A row of the order-header audit shows the one value column of the type of
// the column it recorded; its other columns always show.
TEST(EnquiryPaint, AnOrderHeaderAuditRowShowsTheValueOfItsTypeOnly) {
  fixture::RunCompany company("table opaud.m\n", "enq_paint_audit");
  DbTable* table = db_describe("sop_audit", nullptr);
  ASSERT_NE(table, nullptr);
  const char* const values[] = {"character_value", "integer_value", "double_value", "date_value", "ddmmyy_value"};
  for (const int type : {1, 3, 5, 7, 53}) {
    opaud_rec row{};
    row.column_type = type;
    const char* image = reinterpret_cast<const char*>(&row);
    for (const char* name : values) {
      const DbColumn* column = db_findcol(table, name);
      ASSERT_NE(column, nullptr) << name;
      EXPECT_EQ(CellShown(table, *column, image), column->type == type) << name << " in a row of type " << type;
    }
    EXPECT_TRUE(CellShown(table, *db_findcol(table, "order_no"), image));
  }
  db_undescribe(table);
}
