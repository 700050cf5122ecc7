// The audit hook: what is recorded for writes, rewrites and deletes of an
// audited table, and what never is.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "src/datafile/audit/audit_control.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/audit/audit_rows.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/tests/audit_fixture.h"
#include "tools/test_rows.h"
#include "src/datafile/access/tracked_handles.h"

using audit_fixture::control;
using audit_fixture::rows_of;
using fixture::Company;
using fixture::Shown;

namespace {

// The bytes are copied into a real event row instead of casting the string's buffer, which need
// not be aligned for the type. The stored row must be at least as long as the structure.
AuditEventRow event_of(const std::string& stored) {
  AuditEventRow event{};
  std::memcpy(&event, stored.data(), sizeof event);
  return event;
}

// Reads order A1 for update and gives the row.
std::vector<char> read_order(const char* order_no) {
  // The row comes back as a full-length buffer, so tests can change bytes at any column offset and
  // hand it to FileRewrite. Reading through FileRead also gives the handle its current row, which
  // the hook compares with or records later.
  std::vector<char> row(fixture::kOpheadLength);
  char key[121] = {};
  std::strcpy(key, order_no);
  EXPECT_EQ(FileRead(44, 2, "D", 1, key, 1, row.data(), 0), 1);
  return row;
}

// The row images stored in the order header's row-image table, in key order.
std::vector<std::vector<char>> row_images(const std::string& path) {
  std::vector<std::vector<char>> images;
  const int handle = dbi_open(path.c_str(), 0, 0, 0);
  // A table file that cannot be opened gives an empty list, so a test expecting images fails on
  // its comparison.
  if (handle < 0) return images;
  std::vector<char> image(static_cast<std::size_t>(fixture::kOpheadLength + AUDIT_IMAGE_HEAD));
  // Mode 4 reads the first row and mode 2 each following one, until a negative status ends the
  // loop.
  for (int mode = 4; dbi_read(handle, mode, nullptr, 1, 0, image.data(), static_cast<int>(image.size())) >= 0;
       mode = 2)
    images.push_back(image);
  dbi_close(handle, 0);
  return images;
}

// Common ground of the hook tests: SetUp starts capturing popups, then each test calls build with
// its own AU_ON value and control rows before touching order A1. Adding that order leaves no audit
// event, so the event counts in the tests cover just their own changes.
class AuditHookTest : public testing::Test {
 protected:
  void SetUp() override { Shown::capture(); }
  void build(const char* au_on, const std::vector<AuditControlRow>& controls) {
    audit_fixture::build(company_, au_on, controls);
    company_.add_order("A1", "FIRST");
  }
  static std::string test_name() {
    std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
    // Parameterised tests have a slash in their name; it becomes an underscore, so
    // "NothingIsRecorded/0" gives "AuditNothingIsRecorded_0".
    for (char& c : name) if (c == '/') c = '_';
    return "Audit" + name;
  }
  Company company_{test_name().c_str()};
};

}  // namespace

// Level "ECEN" asks for column values on a change (the second letter). The test follows one change
// through its event row, key row and value row, which are tied together by the 12-character
// reference.
TEST_F(AuditHookTest, ChangedColumnWritesEventKeyAndValueRows) {
  build("YES", {control(fixture::ophead_name(), "customer_order", "ECEN")});
  const DbColumn* column = nullptr;
  ASSERT_TRUE(FindColumn(FileDbt(44), "customer_order", &column, nullptr));
  std::vector<char> row = read_order("A1");
  // The column is emptied before the first text goes in, so no remains of the stored value follow
  // "PO-OLD". This first rewrite only sets up a known old value; it is audited too, which is why
  // two rows are expected in each table below.
  std::memset(row.data() + column->offset, 0, static_cast<std::size_t>(column->length));
  std::strcpy(row.data() + column->offset, "PO-OLD");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  std::strcpy(row.data() + column->offset, "PO-NEW");
  *Getfnkey() = 7;
  *Getgotkey() = 9;
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  EXPECT_EQ(*Geterrcode(), 0);
  // The two key variables were set to 7 and 9 just before the rewrite, so these checks show that
  // the hook leaves the caller's values alone.
  EXPECT_EQ(*Getfnkey(), 7);
  EXPECT_EQ(*Getgotkey(), 9);

  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 2u);
  // Rows come in key order and the later event sorts last, so index 1 is the change from "PO-OLD"
  // to "PO-NEW".
  const AuditEventRow event = event_of(events[1]);
  EXPECT_EQ(event.audit_event, 'C');
  EXPECT_EQ(event.audit_saved, 'C');
  EXPECT_EQ(event.saved_few_char, 'Y');
  EXPECT_EQ(event.saved_many_char, 'N');
  EXPECT_EQ(event.audit_key_table, '1');
  const std::string reference(event.audit_reference, 12);

  const auto keys = rows_of(company_, "ceaukon.m", 63);
  ASSERT_EQ(keys.size(), 2u);
  char expected_key[64];
  // The key row is the table name in 20 characters, the row's key in 30 and the reference in 12,
  // 62 together. The stored row has 63 bytes, so its last one is left out of the comparison.
  std::snprintf(expected_key, sizeof expected_key, "%-20.20s%-30.30s%s",
                fixture::ophead_name().c_str(), "A1", reference.c_str());
  EXPECT_EQ(keys[1].substr(0, 62), expected_key);

  const auto values = rows_of(company_, "ceauvf.m", 99);
  ASSERT_EQ(values.size(), 2u);
  // The value row starts with the reference (12) and the column name (20), hence 32 characters.
  // The new value begins at 33 and the old one at 66, each filled with blanks and ended by a NUL.
  EXPECT_EQ(values[1].substr(0, 32), reference + "customer_order      ");
  EXPECT_STREQ(values[1].c_str() + 33, "PO-NEW                          ");
  EXPECT_STREQ(values[1].c_str() + 66, "PO-OLD                          ");
  // A rewrite that changes no audited column records nothing more.
  row[static_cast<std::size_t>(fixture::kOpheadLength - 1)] = 'x';
  // The last byte of the row lies outside the one audited column, so the rewrite succeeds while
  // the number of events stays at 2.
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  EXPECT_EQ(rows_of(company_, "ceaueve.m", 116).size(), 2u);
}

// "AU_ON" other than exactly "YES": nothing is recorded, but tracked handles
// still get their current rows.
class AuditOffTest : public AuditHookTest, public testing::WithParamInterface<const char*> {};

TEST_P(AuditOffTest, NothingIsRecorded) {
  build(GetParam(), {control(fixture::ophead_name(), "ALL", "EEEE")});
  // The association must come before the read: with auditing off, it is what makes the hook keep
  // current rows for this handle.
  AssociateHandle(FileHandle(44, 2), 44);
  std::vector<char> row = read_order("A1");
  ASSERT_NE(HandleCurrentRow(FileHandle(44, 2), nullptr), nullptr);
  EXPECT_STREQ(HandleCurrentRow(FileHandle(44, 2), nullptr) + fixture::kOrderTextAt, "FIRST");
  std::strcpy(row.data() + fixture::kOrderTextAt, "SECOND");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  // The current row has to follow the rewrite, or a later comparison would start from the outdated
  // "FIRST".
  EXPECT_STREQ(HandleCurrentRow(FileHandle(44, 2), nullptr) + fixture::kOrderTextAt, "SECOND");
  EXPECT_TRUE(rows_of(company_, "ceaueve.m", 116).empty());
}

// A trailing blank or small letters count as off, which shows that the comparison with "YES" is
// exact.
INSTANTIATE_TEST_SUITE_P(AuOnValues, AuditOffTest, testing::Values("NO", "YES ", "yes"));

// Order A1 already exists from build, so the first write fails on its duplicate key with -3 and
// must leave no event. A2 is new and gives an add event.
TEST_F(AuditHookTest, FailedWriteIsNotAuditedAndAnAddIs) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEN")});
  std::vector<char> row(fixture::kOpheadLength, '\0');
  std::strcpy(row.data(), "A1");
  EXPECT_EQ(FileWrite(44, 2, row.data(), 0), 0);
  EXPECT_EQ(*Geterrcode(), -3);
  EXPECT_TRUE(rows_of(company_, "ceaueve.m", 116).empty());
  std::strcpy(row.data(), "A2");
  ASSERT_EQ(FileWrite(44, 2, row.data(), 0), 1);
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(event_of(events[0]).audit_event, 'A');
  EXPECT_EQ(event_of(events[0]).audit_saved, 'E');
  // Level "E" keeps the event and its key row but no column values.
  EXPECT_EQ(rows_of(company_, "ceaukon.m", 63).size(), 1u);
  // A delete records the handle's current row.
  read_order("A2");
  // FileDelete is given no row, so the key in the audit comes from what read_order just made
  // current. Without that read there would be nothing to record.
  ASSERT_EQ(FileDelete(44, 2), 1);
  const auto after = rows_of(company_, "ceaukon.m", 63);
  ASSERT_EQ(after.size(), 2u);
  // The row's key follows the 20-character table name, so "A2" stands at position 20 in the key
  // rows of both the add and the delete.
  EXPECT_EQ(after[0].substr(20, 2), "A2");
  EXPECT_EQ(after[1].substr(20, 2), "A2");
}

TEST_F(AuditHookTest, PrimaryKeyChangeIsADeleteAndAnAdd) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEN")});
  std::vector<char> row = read_order("A1");
  // The order number leads the row and is its primary key. Changing A1 to B7 in a rewrite is
  // recorded as the end of A1 and the start of B7, in that order.
  std::strcpy(row.data(), "B7");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(event_of(events[0]).audit_event, 'D');
  EXPECT_EQ(event_of(events[1]).audit_event, 'A');
}

TEST_F(AuditHookTest, UnsoundControlRowsAreShownAndSkipped) {
  // Of the four rows only the last is loaded. "ALL" with "C" is refused with the first popup
  // because column values need a named column; "NNNN" records nothing and is dropped without a
  // message; "nosuch" is no column and gives the second popup.
  build("YES", {control(fixture::ophead_name(), "ALL", "CCEN"),
                control(fixture::ophead_name(), "customer", "NNNN"),
                control(fixture::ophead_name(), "nosuch", "ECEN"),
                control(fixture::ophead_name(), "order_no", "NCNN")});
  EXPECT_EQ(LoadAuditControl(44), 1);
  ASSERT_EQ(Shown::popups().size(), 2u);
  EXPECT_NE(Shown::popups()[0][0].find("cannot keep column values"), std::string::npos);
  EXPECT_NE(Shown::popups()[1][0].find("nosuch"), std::string::npos);
  int count = 0;
  const AuditControlRow* rows = LoadedAuditControl(44, &count);
  ASSERT_EQ(count, 1);
  int order_no = -1;
  // A loaded control row carries the column's index in the table description, the same number
  // FindColumn hands back through its last argument.
  ASSERT_TRUE(FindColumn(FileDbt(44), "order_no", nullptr, &order_no));
  EXPECT_EQ(int{rows[0].column}, order_no);
  // Tables without an audit indicator are never audited.
  EXPECT_EQ(LoadAuditControl(164), 0);
}

// A control table that cannot be read is no table without control rows: its
// changes would go unrecorded for the whole run.
TEST_F(AuditHookTest, UnreadableControlRowsEndTheRun) {
  // In this style the child process runs the test again from its start instead of going on from a
  // fork, so the database is built anew there.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The control table's own rows are read through a handle of their own.
  build("YES", {control(fixture::ophead_name(), "customer", "ECEN"),
                control(fixture::ophead_name(), "order_no", "ECEN"),
                control(FileDbt(160)->name, "ALL", "EEEE"), control(FileDbt(160)->name, "level_a", "EEEE")});
  for (const char* damaged : {"%order_no%", "%level_a%"})
    ASSERT_EQ(fixture::damage_rows(company_.dir() + "/au/ceauctl.m",
                                   std::string("WHERE CAST(k1 AS TEXT) LIKE '") + damaged + "'"), 1);
  // Each load runs in its own child process, so ending the run there does not stop this test from
  // checking the second table.
  EXPECT_EXIT(LoadAuditControl(44), ::testing::ExitedWithCode(1), "Table ceauctl.m cannot be read");
  EXPECT_EXIT(LoadAuditControl(160), ::testing::ExitedWithCode(1), "Table ceauctl.m cannot be read");
}

// The rows of a table are never taken for a table whose name sorts before it.
TEST_F(AuditHookTest, ControlRowsBelongToTheirOwnTableOnly) {
  build("YES", {control(fixture::ophead_name(), "customer", "ECEN")});
  // The case proves something only if table 1 sorts before the order header: a search from its
  // name for the next key would then land on the order header's row, which must not be taken for
  // table 1.
  ASSERT_LT(std::string(FileDbt(1)->name), fixture::ophead_name());
  EXPECT_EQ(LoadAuditControl(1), 0);
  EXPECT_TRUE(Shown::popups().empty());
  EXPECT_EQ(LoadAuditControl(44), 1);
}

// The two switches end differently. Suppression lasts until AuditSuppressOff, while a dummy switch
// covers a single write or rewrite and goes off by itself, whether that write succeeds or fails.
TEST_F(AuditHookTest, SuppressedAndDummyWrites) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEN")});
  std::vector<char> row(fixture::kOpheadLength, '\0');
  std::strcpy(row.data(), "S1");
  AuditSuppressOn();
  ASSERT_EQ(FileWrite(44, 2, row.data(), 0), 1);
  AuditSuppressOff();
  EXPECT_TRUE(rows_of(company_, "ceaueve.m", 116).empty());
  // A dummy write is not audited and the switch is off afterwards.
  std::strcpy(row.data(), "S2");
  AuditDummyOn();
  ASSERT_EQ(FileWrite(44, 2, row.data(), 0), 1);
  EXPECT_EQ(AuditDummy(), 0);
  EXPECT_TRUE(rows_of(company_, "ceaueve.m", 116).empty());
  // A dummy rewrite counts as an add.
  row = read_order("A1");
  row[static_cast<std::size_t>(fixture::kOpheadLength - 1)] = 'x';
  AuditDummyOn();
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(event_of(events[0]).audit_event, 'A');
  // A failed write ends the dummy write too, and so does the end of the run.
  AuditDummyOn();
  // The buffer still holds A1, an existing order, so this write fails on the duplicate key.
  EXPECT_EQ(FileWrite(44, 2, row.data(), 0), 0);
  EXPECT_EQ(AuditDummy(), 0);
  AuditDummyOn();
  // FileFinish must clear the switch as well, or it would carry over to the first write of
  // whatever comes next.
  FileFinish();
  EXPECT_EQ(AuditDummy(), 0);
}

TEST_F(AuditHookTest, NestedEnclosingEventIsRefused) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEE")});
  const int handle = FileHandle(44, 2);  // opening loads the control rows
  // With -1 as its third argument the call opens the enclosing event of a clear, and SuperAuditRef
  // gives its reference until EndSuperAudit.
  FileAudit("", 'B', -1, 44, -1, nullptr);
  const char* open = SuperAuditRef(44);
  ASSERT_NE(open, nullptr);
  // The reference is copied now because SuperAuditRef answers null once the event has ended, and
  // the stored rows are compared with it after that.
  const std::string reference(open, 12);
  // A second opening for the same table is refused: it shows a popup naming file 44 and writes no
  // row, so the count further down stays at 2.
  FileAudit("", 'B', -1, 44, -1, nullptr);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_NE(Shown::popups()[0][0].find("44"), std::string::npos);
  // A row removed by the clear is a sub-event of the enclosing one.
  read_order("A1");
  // With 0 as its third argument and a real handle, the call records that handle's current row,
  // here A1, under the open event.
  FileAudit("", 'B', 0, 44, handle, nullptr);
  EndSuperAudit(44);
  EXPECT_EQ(SuperAuditRef(44), nullptr);
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 2u);
  // The sub-event in row 1 carries the enclosing event's reference. The enclosing event sorts
  // first because its reference was given out earlier.
  EXPECT_EQ(std::string(event_of(events[1]).super_audit_ref), reference);
  EXPECT_EQ(std::string(event_of(events[0]).audit_reference), reference);
  EXPECT_EQ(std::strlen(event_of(events[0]).super_audit_ref), 12u);  // the end reference
}

// An enclosing event that cannot be read at the end of the clear keeps no
// end reference: that is said, not passed over.
TEST_F(AuditHookTest, UnreadableEnclosingEventIsSaid) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEE")});
  ASSERT_GE(FileHandle(44, 2), 0);
  FileAudit("", 'B', -1, 44, -1, nullptr);
  ASSERT_NE(SuperAuditRef(44), nullptr);
  // Copied while the event is still open, since the popup must name this reference after
  // EndSuperAudit has dropped it.
  const std::string reference(SuperAuditRef(44), 12);
  FileClose(164, 2);
  ASSERT_EQ(fixture::damage_rows(company_.dir() + "/au/ceaueve.m"), 1);
  // Earlier popups are removed so that the single one expected below can come only from
  // EndSuperAudit.
  Shown::popups().clear();
  EndSuperAudit(44);
  // The enclosing event is closed even though its stored row could not be updated, so a new one
  // could be opened for the table.
  EXPECT_EQ(SuperAuditRef(44), nullptr);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_NE(Shown::popups()[0][0].find(reference), std::string::npos);
}

// Level "R": the new row with "C" and the previous row with "P" go to the
// table's row-image table.
TEST_F(AuditHookTest, RowLevelWritesRowImages) {
  // The dictionary lasts as long as the process, so the row-image table may already be there from
  // an earlier test and is registered only when absent.
  if (!dictionary::registered("ophead_rows")) {
    dictionary::TableDefinition images;
    images.name = "ophead_rows";
    images.file = "ophead.a";
    images.directory_key = "OPFILESDD";
    images.description = "Order header row images";
    images.kind = 'A';
    images.record_length = fixture::kOpheadLength + AUDIT_IMAGE_HEAD;
    images.columns = {{"audit_reference", 1, 0, 13}, {"image", 1, 13, 3}};
    images.keys = {{"by_reference", {"audit_reference", "image"}, true}};
    dictionary::register_table(images);
  }
  // In "ERRN" the second and third letters ask for row images on a change and on a delete; an add
  // keeps just its event and key.
  build("YES", {control(fixture::ophead_name(), "ALL", "ERRN")});
  ASSERT_GE(dictionary::create_table("ophead_rows", (company_.dir() + "/op/ophead.a").c_str()), 0);
  const DbColumn* column = nullptr;
  ASSERT_TRUE(FindColumn(FileDbt(44), "customer_order", &column, nullptr));
  std::vector<char> row = read_order("A1");
  // Kept from before the change, because the "P" image must match the row as it was, byte for
  // byte.
  const std::vector<char> before = row;
  std::strcpy(row.data() + column->offset, "PO-NEW");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  EXPECT_TRUE(Shown::popups().empty());
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(event_of(events[0]).audit_saved, 'R');
  const std::string reference(event_of(events[0]).audit_reference, 12);
  std::vector<std::string> letters;
  for (const std::vector<char>& image : row_images(company_.dir() + "/op/ophead.a")) {
    // An image row starts with the 12-character reference, followed by the letter at position 12;
    // the row itself begins at AUDIT_IMAGE_HEAD.
    EXPECT_EQ(std::string(image.data(), 12), reference);
    letters.emplace_back(1, image[12]);
    const std::vector<char>& expected = image[12] == 'C' ? row : before;
    EXPECT_EQ(std::memcmp(image.data() + AUDIT_IMAGE_HEAD, expected.data(), expected.size()), 0);
  }
  // Both images share one reference, so the letter decides their key order and the new row "C"
  // comes before the previous row "P".
  EXPECT_EQ(letters, (std::vector<std::string>{"C", "P"}));
}

// With "AUALL" every table is audited with row images: the row-image table
// is defined and created on first need, and a change writes both images.
TEST_F(AuditHookTest, EveryTableAuditedGetsItsRowImageTable) {
  // No control rows are given, so whatever is recorded below is due to "AUALL" alone.
  build("YES", {});
  ASSERT_TRUE(fixture::put_syskey(company_.sysdir(), "AUALL", "YES"));
  const std::string images = company_.dir() + "/op/ophead.a";
  // The image file must not exist yet, or finding images in it later would not prove that the hook
  // created it.
  ASSERT_FALSE(std::filesystem::exists(images));
  std::vector<char> row = read_order("A1");
  // A column the dictionary describes changes: the required date.
  const dictionary::TableDefinition& header = *dictionary::registered_file(44);
  // Were there no column of this name, the row would go back unchanged, nothing would be recorded
  // and the event count below would fail.
  for (const dictionary::ColumnDef& column : header.columns)
    if (column.name == "date_required") std::strcpy(row.data() + column.offset, "01/02/25");
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  EXPECT_TRUE(Shown::popups().empty());
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(event_of(events[0]).audit_saved, 'R');
  const std::string reference(event_of(events[0]).audit_reference, 12);
  std::string letters;
  for (const std::vector<char>& image : row_images(images)) {
    EXPECT_EQ(std::string(image.data(), 12), reference);
    letters += image[12];
  }
  EXPECT_EQ(letters, "CP");
}

// Without a current row the hook has no previous state to compare with. It shows a popup and
// records no event, but the rewrite itself has been done and still answers 1.
TEST_F(AuditHookTest, RewriteWithoutCurrentRowIsShownAndStands) {
  build("YES", {control(fixture::ophead_name(), "ALL", "ECEN")});
  const int handle = FileHandle(44, 2);
  char key[121] = "A1";
  std::vector<char> row(fixture::kOpheadLength);
  ASSERT_GE(dbi_read(handle, 1, key, 1, 1, row.data(), fixture::kOpheadLength), 0);  // not through the hook
  row[static_cast<std::size_t>(fixture::kOpheadLength - 1)] = 'x';
  ASSERT_EQ(FileRewrite(44, 2, row.data()), 1);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_NE(Shown::popups()[0][0].find("was not read before"), std::string::npos);
  EXPECT_TRUE(rows_of(company_, "ceaueve.m", 116).empty());
}

TEST_F(AuditHookTest, AuditableTablesListTheDescribedOnes) {
  build("YES", {});
  LinkedList* list = AuditableTables();
  char key[21] = {};
  // List keys are table names filled with blanks to 17 characters; a longer name is cut to fit.
  std::snprintf(key, sizeof key, "%-17.17s", fixture::ophead_name().c_str());
  AuditableTable found{};
  // The list read answers -1 when the key is found and 0 when it is not.
  ASSERT_EQ(list_read(list, "D", 0, key, &found), -1);
  EXPECT_EQ(int{found.file}, 44);
  std::snprintf(key, sizeof key, "%-17.17s", "ce_audit_event");
  EXPECT_EQ(list_read(list, "D", 0, key, &found), 0);  // never audited
  // A second call gives back the same list instead of building another, so callers share it.
  EXPECT_EQ(AuditableTables(), list);
}

TEST_F(AuditHookTest, SpecialEventIsAskedOnceAndRecorded) {
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEE")});
  const std::string special = company_.dir() + "/au/ceaucts.m";
  int handle = dbi_open(special.c_str(), 1, 0, 0);
  ASSERT_GE(handle, 0);
  char event_row[38] = {};
  // The code takes 10 characters, filled with blanks if shorter, with a NUL at position 10 and the
  // level letter at 11. The rest of the 38 bytes stays zero.
  std::snprintf(event_row, sizeof event_row, "%-10.10s", "OPCREDOVER");
  event_row[11] = 'E';
  ASSERT_GE(dbi_write(handle, event_row, sizeof event_row, 0), 0);
  dbi_close(handle, 0);

  // An event without a row is simply off, and a caller that does not need the control row may pass
  // null.
  EXPECT_EQ(SpecialEventOn("NOSUCH", nullptr), 0);
  AuditControlRow control_row{};
  ASSERT_EQ(SpecialEventOn("OPCREDOVER", &control_row), 1);
  // The answer is shaped like an ordinary control row: the level comes from the stored event, and
  // the key begins with the order header's name filled to 20 characters.
  EXPECT_EQ(control_row.level[0][0], 'E');
  EXPECT_EQ(std::string(control_row.key, 20), "sop_order_header    ");
  // The answer is kept: removing the row changes nothing for the run.
  handle = dbi_open(special.c_str(), 1, 0, 0);
  // Mode 4 fetches the first row, here the only one, and takes its lock for the erase; no buffer
  // is passed because the contents are not needed.
  ASSERT_GE(dbi_read(handle, 4, nullptr, 1, 1, nullptr, 0), 0);
  ASSERT_GE(dbi_erase(handle, 1), 0);
  dbi_close(handle, 0);
  EXPECT_EQ(SpecialEventOn("OPCREDOVER", nullptr), 1);

  std::vector<char> header = read_order("A1");
  // The special event is written on top of normal auditing: nothing in the order changes, yet one
  // event 'S' with the code appears.
  AuditOrderHeaderEvent("OPCREDOVER", header.data());
  const auto events = rows_of(company_, "ceaueve.m", 116);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(event_of(events[0]).audit_event, 'S');
  EXPECT_STREQ(event_of(events[0]).event_code, "OPCREDOVER");
  // The fourth letter of "EEEE" is the level for a clear, so clearing the order header counts as
  // audited.
  EXPECT_EQ(ClearIsAudited(44, 0), 1);
}

// A special-event row that cannot be read ends the run: the event is not
// kept off, its audit rows left unwritten, as if it had no row.
TEST_F(AuditHookTest, ASpecialEventThatCannotBeReadEndsTheRun) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  build("YES", {control(fixture::ophead_name(), "ALL", "EEEE")});
  const std::string special = company_.dir() + "/au/ceaucts.m";
  char event_row[38] = {};
  std::snprintf(event_row, sizeof event_row, "%-10.10s", "OPCREDOVER");
  event_row[11] = 'E';
  ASSERT_TRUE(fixture::write_row(special, event_row, sizeof event_row));
  // The single stored row is damaged before the first question about this event, as an answer
  // already kept would hide the read failure.
  ASSERT_EQ(fixture::damage_rows(special), 1);
  // The message and exit code are checked in a child process, so the test run itself goes on.
  EXPECT_EXIT(SpecialEventOn("OPCREDOVER", nullptr), ::testing::ExitedWithCode(1),
              "Table ceaucts.m cannot be read");
}

TEST(AuditKeys, KeyTableFileByIndicator) {
  Shown::capture();
  // Both ends of the range fit 164 plus the digit: '1' gives 165 and '8' gives 172. '9' and '0'
  // fall outside it.
  EXPECT_EQ(AuditKeyTableFile('1', 0), 165);
  EXPECT_EQ(AuditKeyTableFile('8', 0), 172);
  // The second argument decides how a wrong indicator is handled: with -1 a popup is shown and -1
  // returned, with 1 the run ends with exit code 1 and the same message.
  EXPECT_EQ(AuditKeyTableFile('9', -1), -1);
  ASSERT_EQ(Shown::popups().size(), 1u);
  EXPECT_EQ(Shown::popups()[0][0], "AuditKeyTableFile - invalid call");
  EXPECT_EXIT(AuditKeyTableFile('0', 1), testing::ExitedWithCode(1),
              "AuditKeyTableFile - invalid call");
}
