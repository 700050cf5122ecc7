// Clearing tables: the drop of an unaudited table, the row-by-row clear-down
// of an audited one with its enclosing event, kept rows, archive copies with
// their archive-set rows, and refused archive targets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/globals/globals.h"
#include "src/datafile/clear/archive_copy.h"
#include "src/datafile/audit/audit_key_functions.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/clear/table_clear.h"
#include "src/datafile/tests/audit_fixture.h"
#include "tools/test_rows.h"

using audit_fixture::control;
using audit_fixture::rows_of;
using fixture::Company;
using fixture::Shown;

namespace {

constexpr int kHistory = 127;  // rbihist.m, a table with an archive prefix
constexpr int kHistoryLength = 40;

void register_history() {
  if (dictionary::registered_file(kHistory)) return;
  dictionary::TableDefinition d;
  d.file_number = kHistory;
  d.name = "rb_inv_history";
  d.file = "rbihist.m";
  d.directory_key = "RBFILESDD";
  d.description = "Invoice history";
  d.record_length = kHistoryLength;
  d.columns = {{"invoice", 1, 0, 9}, {"customer", 1, 9, 9}, {"rest", 1, 18, 22}};
  d.keys = {{"by_invoice", {"invoice"}, true}, {"by_customer", {"customer"}, false}};
  dictionary::register_table(d);
}

// Every row of a table file by path, in key order.
std::vector<std::string> rows_at(const std::string& path, int length) {
  std::vector<std::string> rows;
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  if (handle < 0) return rows;
  std::vector<char> row(static_cast<std::size_t>(length));
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, row.data(), length) >= 0; mode = 2)
    rows.emplace_back(row.data());
  dbi_close(handle, 0);
  return rows;
}

AuditEventRow event_of(const std::string& stored) {
  AuditEventRow event{};
  std::memcpy(&event, stored.data(), sizeof event);
  return event;
}

class TableClearTest : public testing::Test {
 protected:
  void SetUp() override {
    Shown::capture();
    register_history();
  }
  // The audit tables, the control rows, orders A1 and A2, and the history
  // table in "rb" with invoices I1 to I3; "arc" is an archive directory.
  void build(const char* au_on, const std::vector<AuditControlRow>& controls) {
    audit_fixture::build(company_, au_on, controls);
    ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "RBFILESDD", "rb"));
    std::filesystem::create_directories(company_.dir() + "/rb");
    std::filesystem::create_directories(company_.dir() + "/arc");
    ASSERT_GE(dictionary::create_table("ce_archive_set", (company_.dir() + "/au/cearc.m").c_str()), 0);
    ASSERT_GE(dictionary::create_table("rb_inv_history", history().c_str()), 0);
    company_.add_order("A1");
    company_.add_order("A2");
    for (const char* invoice : {"I1", "I2", "I3"}) add_invoice(invoice);
  }
  // A row as long as the table's record, whichever definition registered
  // the table first (the contracts' own row is longer than this test's).
  void add_invoice(const char* invoice) {
    std::vector<char> row(static_cast<std::size_t>(dictionary::registered_file(kHistory)->record_length) + 1, '\0');
    std::snprintf(row.data(), row.size(), "%-9s", invoice);
    ASSERT_EQ(FileWrite(kHistory, 2, row.data(), 0), 1);
  }
  std::string history() const { return company_.dir() + "/rb/rbihist.m"; }
  std::string orders() const { return company_.dir() + "/op/ophead.m"; }
  std::vector<ArchiveSetRecord> archive_sets() {
    std::vector<ArchiveSetRecord> sets;
    ArchiveSetRecord record{};
    char key[121] = {};
    for (const char* mode = "F"; FileRead(ARCHIVE_SET_FILE, 1, mode, 1, key, 0, &record, 0); mode = "N")
      sets.push_back(record);
    return sets;
  }
  static std::string test_name() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) if (c == '/') c = '_';
    return "Clear" + name;
  }
  Company company_{test_name().c_str()};
};

}  // namespace

// Without an audited clear or an archive name the files are dropped and made
// again empty; only a clear level "S" records one enclosing event for it.
struct DropCase {
  const char* au_on;
  const char* levels;
  std::size_t events;
};

class UnauditedClearTest : public TableClearTest, public testing::WithParamInterface<DropCase> {};

TEST_P(UnauditedClearTest, DropsTheFile) {
  build(GetParam().au_on, {control(fixture::ophead_name(), "ALL", GetParam().levels)});
  EXPECT_EQ(ClearNeedsRows(44, ""), 0);
  EXPECT_EQ(I_Clear(44, "", ""), 1);
  EXPECT_EQ(*Geterrcode(), 0);
  EXPECT_TRUE(rows_at(orders(), fixture::kOpheadLength).empty());
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), GetParam().events);
  if (!events.empty()) {
    const AuditEventRow event = event_of(events[0]);
    EXPECT_EQ(event.audit_event, 'B');
    EXPECT_EQ(event.audit_saved, 'E');
    EXPECT_GT(std::string(event.super_audit_ref), std::string(event.audit_reference));
  }
  // The table is there again, empty.
  char key[121] = "A1";
  EXPECT_EQ(FileRead(44, 2, "D", 1, key, 0, nullptr, 0), 0);
  EXPECT_EQ(*Geterrcode(), -2);
}

INSTANTIATE_TEST_SUITE_P(Levels, UnauditedClearTest,
                         testing::Values(DropCase{"NO", "EEEE", 0}, DropCase{"YES", "NNNN", 0},
                                         DropCase{"YES", "NNNS", 1}),
                         [](const testing::TestParamInfo<DropCase>& info) {
                           return std::string(info.param.au_on) + info.param.levels;
                         });

// An audited clear: one enclosing event, one sub-event per row removed that
// names it, and the end reference once the clear is done.
TEST_F(TableClearTest, AuditedClearRecordsEveryRowUnderOneEvent) {
  build("YES", {control(fixture::ophead_name(), "ALL", "NNNE")});
  EXPECT_EQ(ClearNeedsRows(44, ""), 1);
  EXPECT_EQ(I_Clear(44, "", ""), 1);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_TRUE(rows_at(orders(), fixture::kOpheadLength).empty());
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 3u);
  const AuditEventRow enclosing = event_of(events[0]);
  const std::string reference(enclosing.audit_reference, 12);
  EXPECT_EQ(enclosing.audit_event, 'B');
  EXPECT_GT(std::string(enclosing.super_audit_ref), reference);
  for (std::size_t i = 1; i < events.size(); ++i) {
    const AuditEventRow sub = event_of(events[i]);
    EXPECT_EQ(sub.audit_event, 'B');
    EXPECT_EQ(std::string(sub.super_audit_ref), reference);
  }
  const auto keys = rows_of(company_, "ceaukon.m", 63);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].substr(20, 2), "A1");
  EXPECT_EQ(keys[1].substr(20, 2), "A2");
}

// The steps by hand: a row kept in step "K" survives the clear-down, a row
// dropped in step "D" does not.
TEST_F(TableClearTest, KeptRowsSurviveTheClearDown) {
  build("NO", {});
  ASSERT_EQ(FileClearStep('B', kHistory, nullptr, 1, "", ""), 1);
  // The whole record is read: as long as the definition that registered the table.
  std::vector<char> row(static_cast<std::size_t>(dictionary::registered_file(kHistory)->record_length));
  char key[121] = {};
  int read = 0;
  for (const char* mode = "F"; FileRead(kHistory, 0, mode, 1, key, 0, row.data(), -1); mode = "N")
    EXPECT_EQ(FileClearStep(++read == 2 ? 'K' : 'D', kHistory, nullptr, 1, "", ""), 1);
  EXPECT_EQ(read, 3);
  EXPECT_EQ(PendingClrDwn(kHistory), 0);
  ASSERT_EQ(FileClearStep('E', kHistory, nullptr, 1, "", ""), 1);
  FileCloseAll();
  EXPECT_EQ(rows_at(history(), kHistoryLength), std::vector<std::string>{"I2       "});
}

// The dropped rows go to the archive copy, created on first use; each run
// writes one complete archive-set row under the next number.
TEST_F(TableClearTest, ArchivedClearWritesTheCopyAndItsArchiveSet) {
  build("NO", {});
  const std::string directory = company_.dir() + "/arc";
  EXPECT_EQ(ClearNeedsRows(kHistory, "ab"), 1);
  ASSERT_EQ(I_Clear(kHistory, directory.c_str(), "ab"), 1);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_TRUE(rows_at(history(), kHistoryLength).empty());
  EXPECT_EQ(ArchivePath(kHistory, (directory + "  ").c_str(), "ab"), directory + "/rbihabr");
  EXPECT_EQ(rows_at(directory + "/rbihabr", kHistoryLength),
            (std::vector<std::string>{"I1       ", "I2       ", "I3       "}));

  add_invoice("I4");
  ASSERT_EQ(I_Clear(kHistory, directory.c_str(), "ab"), 1);
  EXPECT_EQ(rows_at(directory + "/rbihabr", kHistoryLength).size(), 4u);

  const auto sets = archive_sets();
  ASSERT_EQ(sets.size(), 2u);
  const int written[] = {3, 1};
  for (std::size_t i = 0; i < sets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(std::string(sets[i].archive_number), i == 0 ? "     1" : "     2");
    EXPECT_STREQ(sets[i].archive_name, "ab      ");  // the archive set read back at its width
    EXPECT_EQ(std::string(sets[i].table_name, 14), "rb_inv_history");
    EXPECT_STREQ(sets[i].archive_file, "rbihabr");
    EXPECT_EQ(std::string(sets[i].archive_path), directory.substr(0, 30));
    EXPECT_STREQ(sets[i].completed, "Y");
    EXPECT_EQ(sets[i].rows_written, written[i]);
    EXPECT_EQ(sets[i].rows_missed, 0);
  }
}

// A row the archive copy does not take (its key archived by an earlier run)
// stays in the table: it is counted and logged, and nothing else is lost.
TEST_F(TableClearTest, ARowThatCannotBeArchivedStaysInTheTable) {
  build("NO", {});
  const std::string directory = company_.dir() + "/arc";
  ASSERT_EQ(I_Clear(kHistory, directory.c_str(), "ab"), 1);
  add_invoice("I2");
  add_invoice("I4");
  ASSERT_EQ(I_Clear(kHistory, directory.c_str(), "ab"), 1);
  EXPECT_EQ(rows_at(history(), kHistoryLength), std::vector<std::string>{"I2       "});
  EXPECT_EQ(rows_at(directory + "/rbihabr", kHistoryLength),
            (std::vector<std::string>{"I1       ", "I2       ", "I3       ", "I4       "}));
  const auto sets = archive_sets();
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_EQ(sets[1].rows_written, 1);
  EXPECT_EQ(sets[1].rows_missed, 1);
  EXPECT_STREQ(sets[1].completed, "Y");
}

// Rows of a table file by SQL, damaged ones too.
int stored_rows(const std::string& path) {
  fixture::TableDatabase db(path);
  return db.found() ? static_cast<int>(db.count("SELECT count(*) FROM " + db.rows())) : -1;
}

// A row that cannot be read part way through the table gives the whole
// clear-down up: the run ends naming the table, and every row is still
// there, none dropped without its archive copy and audit.
TEST_F(TableClearTest, UnreadableRowFailsTheWholeClearDown) {
  build("NO", {});
  FileCloseAll();
  fixture::TableDatabase db(history());
  ASSERT_TRUE(db.found());
  ASSERT_TRUE(db.run_on_rows("UPDATE rows SET record = x'00' WHERE seq = 2"));
  EXPECT_EQ(db.changes(), 1);  // I2, the second row written
  const std::string directory = company_.dir() + "/arc";
  EXPECT_EXIT(I_Clear(kHistory, directory.c_str(), "ab"), testing::ExitedWithCode(1),
              "Table rbihist.m cannot be read");
  EXPECT_EQ(stored_rows(history()), 3);
  EXPECT_FALSE(fixture::table_exists(company_.dir() + "/rb/rbihist.t"));
}

// An archive name that could leave the directory, or a directory that does
// not exist, is refused before anything is cleared.
TEST_F(TableClearTest, UnsafeArchiveTargetsAreRefused) {
  build("NO", {});
  const std::string directory = company_.dir() + "/arc";
  struct Case {
    std::string directory;
    const char* name;
  };
  for (const Case& c : {Case{directory, "../ab"}, Case{directory, "a/b"}, Case{directory, ".."},
                        Case{company_.dir() + "/none", "ab"}, Case{"", "ab"}}) {
    SCOPED_TRACE(c.directory + " " + c.name);
    Shown::capture();
    EXPECT_EQ(I_Clear(kHistory, c.directory.c_str(), c.name), 0);
    EXPECT_LT(*Geterrcode(), 0);
    ASSERT_EQ(Shown::popups().size(), 1u);
    EXPECT_EQ(Shown::popups()[0][0],
              fmsg("archive_bad_target", c.name, c.directory.c_str(), 0));
    EXPECT_EQ(rows_at(history(), kHistoryLength).size(), 3u);
  }
  EXPECT_TRUE(archive_sets().empty());
  EXPECT_TRUE(std::filesystem::is_empty(directory));
}

// The stored key area of an archive-set row and the record read back from it.
TEST(ArchiveSetKeys, StoredKeysAndRecordRoundTrip) {
  ArchiveSetRecord record{};
  std::strcpy(record.archive_name, "SET1");
  std::strcpy(record.archive_name + 9, "000002");
  std::strcpy(record.archive_number, "    12");
  std::strcpy(record.table_name, "rb_inv_history");
  record.archive_date = 45123;
  std::strcpy(record.audit_reference, "000000000077");
  std::strcpy(record.archive_file, "rbihabr");
  char row[124] = {};
  EXPECT_EQ(std::string(KeysCEAH(row, reinterpret_cast<char*>(&record), 'O', 1)), "    12");
  EXPECT_EQ(std::string(row, 20), "SET1    000002    12");
  EXPECT_EQ(std::string(row + 21), "rb_inv_history      045123");
  EXPECT_EQ(std::string(KeysCEAH(row, reinterpret_cast<char*>(&record), 'O', 4)), "000000000077");
  EXPECT_EQ(std::string(KeysCEAH(row, reinterpret_cast<char*>(&record), 'O', 5)), "rbihabr");
  ArchiveSetRecord back{};
  KeysCEAH(row, reinterpret_cast<char*>(&back), 'I', 0);
  EXPECT_EQ(std::string(back.archive_name), "SET1    ");
  EXPECT_EQ(std::string(back.archive_name + 9), "000002");
  EXPECT_EQ(std::string(back.archive_number), "    12");
  EXPECT_EQ(std::string(back.table_name), "rb_inv_history      ");
  EXPECT_EQ(back.archive_date, 45123);
  EXPECT_STREQ(back.archive_file, "rbihabr");
}
