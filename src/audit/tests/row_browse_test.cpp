// The row browse of any described table and the audit browse by key, run by
// keystroke scripts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "src/audit/browse/audit_key_browse.h"
#include "src/audit/browse/key_columns.h"
#include "src/audit/browse/row_browse.h"
#include "src/audit/report/live_rows.h"
#include "src/audit/tests/audit_company.h"
#include "src/audit/tests/test_tables.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/directory/table_description.h"
#include "tools/capture_screens.h"
#include "tools/run_company.h"
#include "tools/test_rows.h"

namespace {

using fixture::capture_waits;
using fixture::shows;

// Table "wide": key columns k1 and k2, data columns c01 to c23 of one
// character; rows "AB" and "CD", each with "x" in c01, "q" in c17 and "z"
// in c18.
constexpr int kNarrow = 2;

DbTable* wide_table() {
  audit_test::define_keyed_table("wide", 2, 23, kNarrow);
  DbTable* table = db_describe("wide", nullptr);
  EXPECT_NE(table, nullptr);
  const int handle = dbi_genopen(table->path.c_str(), "wide", 2, 1, 0);
  EXPECT_GE(handle, 0);
  for (const char* key : {"AB", "CD"}) {
    std::vector<char> row(static_cast<std::size_t>(table->record_length), '\0');
    std::memcpy(row.data(), key, 2);
    row[2] = 'x';
    row[2 + 16 * kNarrow] = 'q';
    row[2 + 17 * kNarrow] = 'z';
    EXPECT_GE(dbi_write(handle, row.data(), table->record_length, 0), 0);
  }
  dbi_close(handle, 0);
  return table;
}

}  // namespace

// Display mode: the key's columns, then data columns up to 19 in all; F9
// shows the row's audit enquiry and browses again, F1 ends with false.
TEST(RowBrowse, DisplayModeShowsRowsUntilF1) {
  fixture::RunCompany company(audit_test::audit_tables(), "row_browse_display");
  DbTable* table = wide_table();
  company.script("<F9>\n<F1>\n<DOWN>\n<F9>\n<F1>\n<F1>\n");
  EXPECT_EQ(BrowseTableRows(table, -1, 0, nullptr, nullptr, 0, nullptr), 0);
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 6u) << company.capture();
  EXPECT_TRUE(shows(waits[0], ">A B x") && shows(waits[0], " q ")) << waits[0];
  EXPECT_FALSE(shows(waits[0], "z")) << waits[0];
  EXPECT_TRUE(shows(waits[1], "k1                 :  A")) << waits[1];
  EXPECT_TRUE(shows(waits[4], "k1                 :  C")) << waits[4];
  db_undescribe(table);
}

// Pick mode: F8 shows the row and browses again, F9 picks it: its key and
// row are copied back.
TEST(RowBrowse, PickModeCopiesTheChosenRowBack) {
  fixture::RunCompany company(audit_test::audit_tables(), "row_browse_pick");
  DbTable* table = wide_table();
  company.script("<DOWN>\n<F8>\n<F1>\n<F9>\n");
  char key[8] = "AB";
  std::vector<char> row(static_cast<std::size_t>(table->record_length), '\0');
  EXPECT_NE(BrowseTableRows(table, -1, 1, key, row.data(), 1, nullptr), 0);
  EXPECT_STREQ(key, "CD");
  EXPECT_EQ(std::string(row.data(), 3), "CDx");
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 4u) << company.capture();
  setapp("sy", "sy", 0);
  EXPECT_TRUE(shows(waits[0], fmsg("browse_disp_row", 0))) << waits[0];
  EXPECT_TRUE(shows(waits[2], "k1                 :  C")) << waits[2];
  db_undescribe(table);
}

// A table the dictionary does not know is not browsed.
TEST(RowBrowse, AnUnknownTable) {
  fixture::RunCompany company(audit_test::audit_tables(), "row_browse_unknown", {}, "<ENTER>\n");
  EXPECT_EQ(BrowseTable("no_such_table"), 0);
  EXPECT_TRUE(shows(company.capture(), "no_such_table")) << company.capture();
}

// The audit browse shows an audited key once however many events it has,
// and F9 gives the key back without a reference.
TEST(RowBrowse, AuditBrowseShowsEachKeyOnce) {
  fixture::RunCompany company(audit_test::audited_orders(), "audit_key_browse");
  audit_test::write_and_change_order();
  company.script("<F9>\n");
  const DbTable* table = FileDbt(ophead_file);
  AuditKeyRecord record{};
  std::snprintf(record.table_name, sizeof record.table_name, "%s", table->name.c_str());
  EXPECT_NE(BrowseAuditKey(table, &record), 0);
  EXPECT_STREQ(record.key_part[0], "K1");
  EXPECT_EQ(record.audit_reference[0], '\0');
  const std::vector<std::string> waits = capture_waits(company.capture());
  ASSERT_EQ(waits.size(), 1u) << company.capture();
  const std::size_t first = waits[0].find(">K1");
  ASSERT_NE(first, std::string::npos) << waits[0];
  EXPECT_EQ(waits[0].find("K1", first + 3), std::string::npos) << waits[0];
}

// An event that cannot be read does not hide its key from the browse: the
// run ends, naming the table.
TEST(RowBrowse, AnEventThatCannotBeReadEndsTheAuditBrowse) {
  EXPECT_EXIT(
      {
        fixture::RunCompany company(audit_test::audited_orders(), "audit_key_browse_damaged");
        audit_test::write_and_change_order();
        company.script("<F9>\n");
        FileCloseAll();
        if (fixture::damage_rows(company.path() + "/au/ceaueve.m") < 1) std::exit(2);
        const DbTable* table = FileDbt(ophead_file);
        AuditKeyRecord record{};
        std::snprintf(record.table_name, sizeof record.table_name, "%s", table->name.c_str());
        BrowseAuditKey(table, &record);
        std::exit(0);
      },
      [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 2; },
      "ceaueve.m");
}

// Every text the two browses show or pop up stands in the messages of the
// audit screens, under which they run.
TEST(RowBrowse, TheBrowsesTextsAreInTheMessages) {
  fixture::RunCompany company("", "row_browse_texts");
  setapp("au", "tables", 0);
  for (const char* key : {"browse_rows_title", "browse_audit_title", "browse_disp_row", "browse_no_accept",
                          "browse_invalid_index", "invalid_dbkey", "select_browse_key", "file_not_available"})
    EXPECT_NE(std::string(fmsg(key, "t", "1", 0)).rfind("%%", 0), 0u) << key;
}

// The service-contract browses' columns: the product after the warehouse,
// the serial number from byte 50.
TEST(RowBrowse, ContractColumns) {
  char row[80] = {};
  std::memcpy(row, "01WIDGET-LONG-PRODUCT-CODE", 26);
  std::strcpy(row + 50, "SN-0042");
  char text[BROWSE_TEXT_SIZE];
  ContractProductColumn(text, row);
  EXPECT_STREQ(text, "WIDGET-LONG-PRODUCT-");
  ContractSerialColumn(text, row);
  EXPECT_STREQ(text, "SN-0042");
}
