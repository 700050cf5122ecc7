// The audit enquiry screens run by keystroke scripts: a row's history with
// its current line, an event's changed and all columns, the row enquiry with
// its print and history, the forms by key size and the table's auditability.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "src/audit/screens/audit_browse_keys.h"
#include "src/audit/screens/row_enquiry.h"
#include "src/audit/screens/row_history.h"
#include "src/audit/tests/audit_company.h"
#include "src/audit/tests/test_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "tools/capture_screens.h"
#include "tools/run_company.h"

namespace {

using fixture::capture_waits;
using fixture::shows;

std::string message(const char* key) {
  setapp("au", "tables", 0);
  return fmsg(key, 0);
}

}  // namespace

// The history lists the current row before the events; the change, saved
// as row images, opens with its changed column alone; F5 shows every column
// in name order (the changed one, marked "*", on the third page), F5 again
// the changed one alone; F1 twice returns.
TEST(RowHistory, ChangeSavedAsRowImagesShowsChangedColumnsFirst) {
  fixture::RunCompany company(audit_test::audited_orders(), "row_history_images");
  audit_test::write_and_change_order();
  company.script("<DOWN>\n<DOWN>\n<F9>\n<F5>\n<F6>\n<F6>\n<F5>\n<F1>\n<F1>\n");
  RowHistory(FileDbt(ophead_file), ophead_file, audit_test::kOrderK1, 1, "Y", 0, "");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 9u) << company.capture();
  const std::string current = message("event_current"), added = message("event_add");
  ASSERT_TRUE(shows(waits[0], current) && shows(waits[0], added)) << waits[0];
  EXPECT_LT(waits[0].find(current), waits[0].find(added));
  EXPECT_TRUE(shows(waits[0], " *            Z " + current)) << waits[0];
  EXPECT_TRUE(shows(waits[3], "order_discount")) << waits[3];
  EXPECT_FALSE(shows(waits[3], "customer")) << waits[3];
  EXPECT_TRUE(shows(waits[4], "customer") && !shows(waits[4], "*")) << waits[4];
  EXPECT_TRUE(shows(waits[4], message("f5_show_all"))) << waits[4];
  EXPECT_TRUE(shows(waits[6], "order_discount") && shows(waits[6], "*")) << waits[6];
  EXPECT_FALSE(shows(waits[7], "customer")) << waits[7];
  EXPECT_TRUE(shows(waits[8], added)) << waits[8];
}

// A row without events: with the current flag the history holds its
// current line alone, without it "no_row_history".
TEST(RowHistory, ARowWithoutEvents) {
  fixture::RunCompany company(audit_test::audit_tables() + "table ophead.m\nrow\norder_no \"K1\"\n",
                              "row_history_none");
  company.script("<F1>\n<ENTER>\n");
  RowHistory(FileDbt(ophead_file), ophead_file, audit_test::kOrderK1, 1, "Y", 0, "");
  RowHistory(FileDbt(ophead_file), ophead_file, audit_test::kOrderK1, 1, "N", 0, "");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 2u) << company.capture();
  EXPECT_TRUE(shows(waits[0], message("event_current"))) << waits[0];
  EXPECT_FALSE(shows(waits[0], message("event_add"))) << waits[0];
  EXPECT_TRUE(shows(waits[1], message("no_row_history"))) << waits[1];
}

// The row enquiry: F10 prints the row, F11 shows its history (F9 on the
// current line shows the row again without F11), F14 is not available.
TEST(RowHistory, RowEnquiryPrintsAndLeadsToTheHistory) {
  fixture::RunCompany company(audit_test::audited_orders(), "row_enquiry");
  audit_test::write_and_change_order();
  company.script("<F10>\n<F11>\n<F9>\n<F1>\n<F1>\n<F14>\n<ENTER>\n<F1>\n");
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%s", audit_test::kOrderK1);
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 0, &header, 0), 1);
  RowAuditEnquiry(FileDbt(ophead_file), &header, 1, "Y", "A comment", 0, "");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 8u) << company.capture();
  const std::string history = message("f11_row_history");
  EXPECT_TRUE(shows(waits[0], "A comment") && shows(waits[0], "customer_order") && shows(waits[0], history));
  EXPECT_TRUE(shows(waits[2], message("event_add"))) << waits[2];
  EXPECT_TRUE(shows(waits[3], "customer_order") && !shows(waits[3], history)) << waits[3];
  EXPECT_TRUE(shows(waits[6], message("not_available_CS"))) << waits[6];
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u);
  EXPECT_TRUE(shows(spools[0], "A comment") && shows(spools[0], "order_discount        2.5")) << spools[0];
}

// A primary key of 4 parts takes the big forms, one of 5 the normal ones;
// F12 switches.
TEST(RowHistory, FormsByTheSizeOfTheKey) {
  fixture::RunCompany company(audit_test::audit_tables(), "row_forms");
  audit_test::define_keyed_table("four_parts", 4, 1);
  audit_test::define_keyed_table("five_parts", 5, 1);
  DbTable* four = db_describe("four_parts", nullptr);
  DbTable* five = db_describe("five_parts", nullptr);
  ASSERT_TRUE(four && five);
  EXPECT_EQ(AuditBrowseForm(four, "row"), "Abig_row");
  EXPECT_EQ(AuditBrowseForm(five, "row"), "Arow");
  db_undescribe(four);
  db_undescribe(five);
}

// A table is auditable when the data file layer lists it; a blank or
// unknown name is not, with its message when asked.
TEST(RowHistory, TableAuditable) {
  fixture::RunCompany company(audit_test::audited_orders(), "row_auditable", {}, "<ENTER>\n<ENTER>\n");
  int file = -1;
  setapp("au", "tables", 0);
  EXPECT_NE(TableAuditable("sop_order_header", &file, -1), 0);
  EXPECT_EQ(file, ophead_file);
  EXPECT_EQ(TableAuditable("  ", &file, -1), 0);
  EXPECT_EQ(TableAuditable("no_such_table", &file, -1), 0);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 2u) << company.capture();
  EXPECT_TRUE(shows(waits[0], message("blank_auditable_tab"))) << waits[0];
  EXPECT_TRUE(shows(waits[1], "no_such_table")) << waits[1];
}
