// The audit report: a row's history with its current row, the live rows of
// a table, and which events the selections let through.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "src/audit/report/audit_report.h"
#include "src/audit/report/live_rows.h"
#include "src/audit/tests/audit_company.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_description.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"

namespace {

// The history of order K1 as the event browse prints it: every event, the
// current row after them (read through the handle given, else the table's
// own), unchanged columns as asked.
std::string history_report(const std::string& directory, const char* unchanged_too, int open_table = -1) {
  setapp("au", "tables", 0);
  const DbTable* table = FileDbt(ophead_file);
  AuditReportParams params{};
  params.kind = 'R';
  std::snprintf(params.table_name, sizeof params.table_name, "%s", table->name.c_str());
  params.description = table;
  // The row buffer outlives a report that ends the run part-way (the death
  // test below): the next call takes it over.
  static std::vector<char> row;
  row.assign(static_cast<std::size_t>(std::max(table->record_length, 1)), '\0');
  params.row = row.data();
  params.open_table = open_table >= 0 ? open_table : FileHandle(ophead_file, 1);
  params.file = ophead_file;
  std::snprintf(params.show_unchanged_col, sizeof params.show_unchanged_col, "%s", unchanged_too);
  SetAuditReportFlags(&params, "Y");
  std::memcpy(params.current, "Y", 2);
  AuditKeyRecord record{};
  KeyRecordOfText(table, audit_test::kOrderK1, &record);
  SpoolAuditReport(&params, &record, &record, 0, 2);
  const std::vector<std::string> spools = audit_test::spool_texts(directory);
  return spools.empty() ? "" : spools.back();
}

// The starts of the event lines (the selections' heading holds the words too).
constexpr const char* kAddLine = "Added       ";
constexpr const char* kChangeLine = "Changed       ";

// The part of the text from the first "from" to the next "to" after it.
std::string between(const std::string& text, const std::string& from, const std::string& to) {
  const std::size_t start = text.find(from);
  if (start == std::string::npos) return "";
  return text.substr(start, text.find(to, start) - start);
}

}  // namespace

// A change prints its changed columns only, unless unchanged ones are asked
// for, which come with "*" against the changed one; the key's current row
// follows its events. Not in current-rows mode, the selections and a page
// break are printed.
TEST(AuditReport, RowHistoryPrintsChangesAndTheCurrentRow) {
  fixture::RunCompany company(audit_test::audited_orders(), "audit_report_history");
  audit_test::write_and_change_order();
  const std::string changed_only = history_report(company.path(), "N");
  const std::string change = between(changed_only, kChangeLine, "Current row on");
  EXPECT_NE(change.find("order_discount        2.5"), std::string::npos) << changed_only;
  EXPECT_EQ(change.find("cust_alpha"), std::string::npos) << changed_only;
  EXPECT_NE(between(changed_only, kAddLine, kChangeLine).find("order_discount        1.5"), std::string::npos);
  EXPECT_NE(between(changed_only, "Current row on", "\n\n\n").find("order_discount        2.5"), std::string::npos);
  EXPECT_NE(changed_only.find("Dates"), std::string::npos);
  EXPECT_NE(changed_only.find('\f'), std::string::npos);

  const std::string all = between(history_report(company.path(), "Y"), kChangeLine, "Current row on");
  EXPECT_NE(all.find("cust_alpha"), std::string::npos) << all;
  EXPECT_NE(all.find("  * order_discount"), std::string::npos) << all;
  EXPECT_EQ(all.find("* cust_alpha"), std::string::npos) << all;
}

// With both key texts empty every live row is printed, in current-rows
// mode: no selections and no page break.
TEST(AuditReport, AllLiveRowsWithoutSelections) {
  fixture::RunCompany company(audit_test::audited_orders(), "audit_report_rows", {}, "<ENTER>\n");
  audit_test::write_and_change_order();
  ophead_rec second{};
  std::snprintf(second.order_no, sizeof second.order_no, "%-10s", "K2");
  second.order_discount = 7.25;
  ASSERT_EQ(FileWrite(ophead_file, 2, &second, 0), 1);
  AuditReportRun(FileDbt(ophead_file), -1, "", "", 4, "every row", "");
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 1u);
  const std::string& text = spools.front();
  EXPECT_NE(text.find("Current rows of table sop_order_header"), std::string::npos) << text;
  EXPECT_NE(text.find("every row"), std::string::npos);
  EXPECT_LT(text.find("order_discount        2.5"), text.find("order_discount        7.25")) << text;
  EXPECT_EQ(text.find("Dates"), std::string::npos);
  EXPECT_EQ(text.find('\f'), std::string::npos);
}

// A table that cannot be opened prints nothing.
TEST(AuditReport, ATableThatDoesNotOpenPrintsNothing) {
  fixture::RunCompany company(audit_test::audited_orders(), "audit_report_closed", {}, "<ENTER>\n");
  DbTable table = *FileDbt(ophead_file);
  table.path = company.path() + "/nowhere/ophead.m";
  AuditReportRun(&table, -1, "", "", 4, "", "");
  EXPECT_TRUE(audit_test::spool_texts(company.path()).empty());
  EXPECT_NE(company.capture().find("sop_order_header cannot be opened"), std::string::npos) << company.capture();
}

// A live table whose file fails after it was opened ends the run, naming
// it, when the current row is read: the history is not printed as if the
// row were gone.
TEST(AuditReport, AFailedTableIsNoMissingCurrentRow) {
  EXPECT_EXIT(
      {
        fixture::RunCompany company(audit_test::audited_orders(), "audit_report_failed", {}, "<ENTER>\n");
        audit_test::write_and_change_order();
        const std::string path = company.path() + "/op/ophead.m";
        const int handle = dbi_genopen(path.c_str(), FileDbt(ophead_file)->name.c_str(), 0, 1, 0);
        if (!fixture::damage_table(path)) std::exit(9);
        history_report(company.path(), "N", handle);
        std::exit(0);
      },
      ::testing::ExitedWithCode(1), "The enquiry stopped: .*ophead");
}

// Ranges with an open upper bound (0 or blank), the event kinds and the
// classes of events.
TEST(AuditReport, EventSelection) {
  AuditEventRow event{};
  std::snprintf(event.audit_reference, sizeof event.audit_reference, "000000000005");
  event.audit_event = 'C';
  event.audit_date = 9000;
  std::snprintf(event.audit_user, sizeof event.audit_user, "ann");
  std::snprintf(event.option_name, sizeof event.option_name, "order_entry");
  struct Case {
    const char* what;
    void (*change)(AuditReportParams&, AuditEventRow&);
    int selected;
  };
  const Case cases[] = {
      {"everything open", [](AuditReportParams&, AuditEventRow&) {}, -1},
      {"date before the range", [](AuditReportParams& p, AuditEventRow&) { p.audit_date = 9001; }, 0},
      {"date upper bound 0 is open", [](AuditReportParams& p, AuditEventRow&) { p.audit_date = 8000; }, -1},
      {"date after the range",
       [](AuditReportParams& p, AuditEventRow&) { p.audit_date = 8000, p.audit_date_end = 8999; }, 0},
      {"user outside", [](AuditReportParams& p, AuditEventRow&) { std::strcpy(p.audit_user, "bob"); }, 0},
      {"user blank upper open", [](AuditReportParams& p, AuditEventRow&) { std::strcpy(p.audit_user, "a"); }, -1},
      {"option outside",
       [](AuditReportParams& p, AuditEventRow&) { std::strcpy(p.option_name_end, "order_a"); }, 0},
      {"change not selected", [](AuditReportParams& p, AuditEventRow&) { std::strcpy(p.audit_change, "N"); }, 0},
      {"unknown kind", [](AuditReportParams&, AuditEventRow& e) { e.audit_event = 'Z'; }, 0},
      {"single events not selected",
       [](AuditReportParams& p, AuditEventRow&) { std::strcpy(p.single_events, "N"); }, 0},
      {"an event within an enclosing one",
       [](AuditReportParams& p, AuditEventRow& e) {
         std::strcpy(p.single_events, "N");
         std::strcpy(e.super_audit_ref, "000000000003");
       },
       -1},
      {"within not selected",
       [](AuditReportParams& p, AuditEventRow& e) {
         std::strcpy(p.sub_events, "N");
         std::strcpy(e.super_audit_ref, "000000000003");
       },
       0},
  };
  for (const Case& c : cases) {
    AuditReportParams params{};
    SetAuditReportFlags(&params, "Y");
    AuditEventRow row = event;
    c.change(params, row);
    EXPECT_EQ(AuditEventSelected(&params, &row), c.selected) << c.what;
  }
  AuditReportParams none{};
  SetAuditReportFlags(&none, "N");
  std::memcpy(none.current, "Y", 2);
  EXPECT_NE(CurrentRowsOnly(&none), 0);
  std::memcpy(none.audit_delete, "Y", 2);
  EXPECT_EQ(CurrentRowsOnly(&none), 0);
}

// An upper key part of a day-number column holding 0 is open: the rows
// beyond it in that part are printed; a real upper day bounds that part of
// every row (the range is a box of the parts). Bounds shorter than the key
// leave the parts past their end open.
TEST(AuditReport, AZeroUpperDayIsOpen) {
  fixture::RunCompany company(audit_test::audit_tables(), "audit_report_days", {}, "<ENTER>\n");
  dictionary::TableDefinition dated;
  dated.name = "dated";
  dated.file = "dated.m";
  dated.description = "Dated rows";
  dated.record_length = 12;
  dated.columns = {{"k1", 1, 0, 1}, {"k2", 8, 1, 6}, {"c01", 1, 7, 5}};
  dated.keys = {{"primary", {"k1", "k2"}, true}};
  ASSERT_EQ(dictionary::define_table(dated), 0);
  ASSERT_EQ(dictionary::create_table("dated"), 0);
  DbTable* table = db_describe("dated", nullptr);
  ASSERT_NE(table, nullptr);
  const int handle = dbi_genopen(table->path.c_str(), "dated", 2, 1, 0);
  for (const char* text : {"A012345one", "B000100two"}) {
    char row[12] = {};
    std::memcpy(row, text, std::strlen(text));
    ASSERT_GE(dbi_write(handle, row, 12, 0), 0);
  }
  dbi_close(handle, 0);
  AuditReportRun(table, -1, "", "B0", 4, "open day", "");
  AuditReportRun(table, -1, "", "B000200", 4, "bounded day", "");
  const std::vector<std::string> spools = audit_test::spool_texts(company.path());
  ASSERT_EQ(spools.size(), 2u);
  EXPECT_TRUE(spools[0].find("one") != std::string::npos && spools[0].find("two") != std::string::npos)
      << spools[0];
  EXPECT_TRUE(spools[1].find("one") == std::string::npos && spools[1].find("two") != std::string::npos)
      << spools[1];
  db_undescribe(table);
}
