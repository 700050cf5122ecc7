// Audit row tables: the name rule, the definition written into the
// dictionary's tables for a table audited with row images, and its file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/dictionary/dictionary_rows.h"
#include "platform/core/output/messages.h"
#include "src/audit/audit_row_tables.h"
#include "tools/run_company.h"
#include "tools/stored_tables.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/tests/company_fixture.h"

namespace {

using fixture::Shown;

// The table row of a dictionary table, read by name.
dbtable_rec table_row(const std::string& name) {
  dbtable_rec row{};
  const int handle = OpenDictTable(1, 0);
  EXPECT_GE(dbi_read(handle, 1, dictionary::padded(name, 20).c_str(), 1, 0, &row, sizeof row), 0) << name;
  dbi_close(handle, 0);
  return row;
}

void rewrite_table_row(const std::string& name, char kind, long type_number) {
  dbtable_rec row{};
  const int handle = OpenDictTable(1, 1);
  ASSERT_GE(dbi_read(handle, 1, dictionary::padded(name, 20).c_str(), 1, 1, &row, sizeof row), 0);
  row.kind = kind;
  dictionary::put_number(row.type_number, sizeof row.type_number, type_number);
  ASSERT_GE(dbi_rewrt(handle, &row, sizeof row, 1), 0);
  dbi_close(handle, 0);
}

// The rows of a dictionary table (1 tables ... 4 joins) whose key starts with the name.
int rows_named(int which, const std::string& name) {
  static const int lengths[] = {0, sizeof(dbtable_rec), sizeof(dbcolumn_rec), sizeof(dbkey_rec), sizeof(dbjoin_rec)};
  const std::string prefix = dictionary::padded(name, 20);
  const int handle = OpenDictTable(which, 0);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", prefix.c_str());
  char row[420];
  int count = 0;
  const auto matches = [&] { return std::memcmp(row, prefix.data(), 20) == 0; };
  if (dbi_read(handle, 1, key, 1, 0, row, lengths[which]) >= 0 && matches()) ++count;
  while (dbi_read(handle, 2, key, 1, 0, row, lengths[which]) >= 0 && matches()) ++count;
  dbi_close(handle, 0);
  return count;
}

}  // namespace

TEST(AudDictName, AppendAndReplace) {
  EXPECT_STREQ(AudDictName("sop_order_header    ", 1), "sop_order_headera");
  EXPECT_STREQ(AudDictName("a_table_of_17_chr", 1), "a_table_of_17_chra");
  EXPECT_STREQ(AudDictName("table_of_18_chars_", 1), "table_of_18_charsa");
  EXPECT_STREQ(AudDictName("a_table_name_of_twenty", 1), "a_table_name_of_ta");
  EXPECT_STREQ(AudDictName("opheadm", 0), "opheada");
  EXPECT_STREQ(AudDictName("ophead.m", 0), "ophead.a");
}

// The order header's audit row table: its rows in the dictionary, described
// as the table's columns 16 bytes on after three of its own, and its file.
TEST(AuditRowTables, OrderHeaderGetsItsAuditRowTable) {
  fixture::RunCompany company("table ophead.m\n", "audit_row_def");
  Shown::capture();
  ASSERT_EQ(AudCreateRowDef("sop_order_header    "), 1);
  DbTable* audited = db_describe("sop_order_header", nullptr);
  DbTable* rows = db_describe("sop_order_headera", nullptr);
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->file, "ophead.a");
  EXPECT_EQ(rows->record_length, audited->record_length + 16);
  ASSERT_EQ(rows->columns.size(), audited->columns.size() + 3);
  EXPECT_TRUE(std::is_sorted(rows->columns.begin(), rows->columns.end(),
                             [](const DbColumn& a, const DbColumn& b) { return a.name < b.name; }));
  ASSERT_NE(db_findcol(rows, "audit_pad"), nullptr);
  const DbColumn* status = db_findcol(rows, "status");
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->offset, db_findcol(audited, "status")->offset + 16);
  ASSERT_EQ(rows->keys.size(), 1u);
  ASSERT_EQ(rows->keys[0].parts.size(), 2u);
  EXPECT_EQ(rows->keys[0].parts[1]->name, "audit_type");
  EXPECT_EQ(rows_named(4, "sop_order_headera"), 2);  // joins to the event and to the order header
  const dbtable_rec row = table_row("sop_order_headera");
  EXPECT_EQ(row.kind, 'S');
  EXPECT_EQ(row.audit_mark, 'N');
  EXPECT_NE(dictionary::get_text(row.description, 60).find(fmsg("audit_dd_desc", 0)), std::string::npos);
  db_undescribe(audited);
  db_undescribe(rows);

  ASSERT_EQ(AudCreateRowFile("sop_order_header    "), 1);
  EXPECT_TRUE(fixture::table_exists(company.path() + "/op/ophead.a"));
  EXPECT_EQ(AudCreateRowDef("sop_order_header    "), 1);  // found, nothing more written
  EXPECT_EQ(AudCreateRowFile("sop_order_header    "), 1);
  EXPECT_TRUE(Shown::popups().empty());
  // A row of that name that is no audit row table counts as defined, but
  // gets no file.
  rewrite_table_row("sop_order_headera", 'U', 0);
  EXPECT_EQ(AudCreateRowDef("sop_order_header    "), 1);
  EXPECT_EQ(AudCreateRowFile("sop_order_header    "), 0);
  ASSERT_EQ(Shown::popups().size(), 2u);
  EXPECT_EQ(Shown::popups()[1][0], fmsg("audit_row_bad_def", "sop_order_headera", 0));
}

TEST(AuditRowTables, TypeNumberFollowsTheSetting) {
  const struct {
    const char* setting;
    long type;
  } cases[] = {{"1", 1}, {"M", 7}, {"", 0}};
  for (const auto& c : cases) {
    fixture::RunCompany company(std::string("system AUROWITYPE \"") + c.setting + "\"\ntable ophead.m\n",
                         std::string("audit_row_type") + c.setting);
    rewrite_table_row("sop_order_header", 'S', 7);
    ASSERT_EQ(AudCreateRowDef("sop_order_header    "), 1);
    const dbtable_rec row = table_row("sop_order_headera");
    EXPECT_EQ(dictionary::get_number(row.type_number, 4), c.type) << c.setting;
  }
}

// Without a primary key the join to the table cannot be written: the
// definition fails, but what was written stays.
TEST(AuditRowTables, TableWithoutKeyOneIsNotCompleted) {
  fixture::RunCompany company("table ophead.m\n", "audit_row_nokey");
  Shown::capture();
  dbtable_rec row = table_row("sop_order_header");
  dictionary::put_text(row.name, 20, "keyless_table");
  dictionary::put_text(row.file, 20, "keylessm");
  int handle = OpenDictTable(1, 1);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
  handle = OpenDictTable(2, 1);
  ASSERT_EQ(AudAddColumnDef(handle, "keyless_table", "code", 1, 0, 10, 'B', 'U'), 1);
  dbi_close(handle, 0);

  EXPECT_EQ(AudCreateRowDef("keyless_table"), 0);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_EQ(Shown::popups()[0][0], fmsg("audit_create_failed", "keyless_table", 0));
  EXPECT_EQ(rows_named(1, "keyless_tablea"), 1);
  EXPECT_EQ(rows_named(2, "keyless_tablea"), 4);
  EXPECT_EQ(rows_named(3, "keyless_tablea"), 1);
  EXPECT_EQ(rows_named(4, "keyless_tablea"), 1);
}

// A table whose file name would lead out of its directory gets no audit row
// table: no definition is written and no path is built from the name.
TEST(AuditRowTables, FileNamesWithADirectoryPartAreRefused) {
  fixture::RunCompany company("table ophead.m\n", "audit_row_unsafe");
  Shown::capture();
  dbtable_rec row = table_row("sop_order_header");
  dictionary::put_text(row.name, 20, "outside_table");
  dictionary::put_text(row.file, 20, "../../outsidem");
  const int handle = OpenDictTable(1, 1);
  ASSERT_GE(dbi_write(handle, &row, sizeof row, 0), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(AudCreateRowDef("outside_table"), 0);
  EXPECT_EQ(rows_named(1, "outside_tablea"), 0);
  EXPECT_EQ(AudCreateRowFile("outside_table"), 0);
  ASSERT_EQ(Shown::popups().size(), 2u);
  EXPECT_EQ(Shown::popups()[0][0], fmsg("audit_create_failed", "outside_table", 0));
}

// Met inside the run transaction, the audit's messages wait for its end, the
// transaction's rows free while they stand, whether it commits or not.
TEST(AuditRowTables, MessagesMetInsideATransactionAreToldOnceItEnds) {
  for (const bool commit : {true, false}) {
    fixture::RunCompany company("table ophead.m\n", commit ? "audit_row_told_commit" : "audit_row_told_abort");
    Shown::capture();
    ASSERT_EQ(AudCreateRowDef("sop_order_header    "), 1);
    rewrite_table_row("sop_order_headera", 'U', 0);
    static std::vector<bool> open_when_shown;
    open_when_shown.clear();
    datafile_outside_calls().pop_lines = [](const std::vector<std::string>& lines, bool f1_f9_only) {
      open_when_shown.push_back(dbi_in_transaction());
      return Shown::pop(lines, f1_f9_only);
    };
    ASSERT_GE(dbi_beginx(), 0);
    EXPECT_EQ(AudRowDefExists("sop_order_header    "), 1);
    EXPECT_EQ(AudCreateRowFile("sop_order_header    "), 0);
    EXPECT_TRUE(Shown::popups().empty()) << commit;
    if (commit) {
      EXPECT_GE(dbi_commitx(), 0);
    } else {
      dbi_abortx();
    }
    ASSERT_EQ(Shown::popups().size(), 2u) << commit;
    EXPECT_EQ(Shown::popups()[0][0], fmsg("audit_row_bad_def", "sop_order_headera", 0));
    EXPECT_EQ(Shown::popups()[1][0], fmsg("audit_row_bad_def", "sop_order_headera", 0));
    EXPECT_EQ(open_when_shown, std::vector<bool>({false, false})) << commit;
    // With none open a message is shown at once.
    EXPECT_EQ(AudCreateRowFile("sop_order_header    "), 0);
    EXPECT_EQ(Shown::popups().size(), 3u) << commit;
  }
}

// A row-image table the audit cannot open, met inside the run transaction
// (a table first opened within a document), is told once it has ended.
TEST(AuditRowTables, AnImageTableThatCannotBeOpenedIsToldOnceTheTransactionEnds) {
  fixture::RunCompany company("table ophead.m\n", "audit_row_handle_told");
  Shown::capture();
  ASSERT_GE(dbi_beginx(), 0);
  EXPECT_LT(AuditRowHandle(ophead_file, "aud_fail_open_row"), 0);
  EXPECT_TRUE(Shown::popups().empty());
  dbi_abortx();
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_NE(Shown::popups()[0][0].find("cannot be opened"), std::string::npos) << Shown::popups()[0][0];
  CloseAuditRowHandle(ophead_file);
}
