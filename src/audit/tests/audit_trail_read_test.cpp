// Reading the audit trail back: key rows by key range, events with their
// value lines from value rows or row images, notes, event kinds and texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "src/audit/audit_event_texts.h"
#include "src/audit/audit_trail_read.h"
#include "src/audit/tests/audit_company.h"
#include "src/cyclor/rows/order_header.h"
#include "tools/run_company.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/tests/audit_fixture.h"
#include "tools/stored_tables.h"

namespace {

using audit_fixture::rows_at;

// The two numbers name the key tables to the reading calls, going through scan to ReadNextAuditKey
// as its file argument.
constexpr int kKeyFile1 = 165;  // ceaukon.m
constexpr int kKeyFile2 = 166;  // ceauktw.m

// Everything not given stays zero, so the record can serve as a range bound with no reference in
// it. To stand for a stored key row it needs a reference as well, which the notes tests copy in
// before calling ReadAuditEvent.
AuditKeyRecord key_record(const char* table, const char* part1, const char* part2 = "") {
  AuditKeyRecord record{};
  std::snprintf(record.table_name, sizeof record.table_name, "%s", table);
  std::snprintf(record.key_part[0], sizeof record.key_part[0], "%s", part1);
  std::snprintf(record.key_part[1], sizeof record.key_part[1], "%s", part2);
  return record;
}

// The key rows of the range, in the order read.
std::vector<AuditKeyRecord> scan(int file, const AuditKeyRecord& lower, const AuditKeyRecord& upper) {
  std::vector<AuditKeyRecord> found;
  AuditKeyRecord row{};
  // The loop has no step of its own: each call fetches the next row and a zero result ends it. The
  // flag is passed by address, so the call can tell the start of a scan from its continuation, and
  // a new scan must begin with 1 again. Each row is copied into the vector before the next call
  // reuses the buffer.
  for (int first = 1; ReadNextAuditKey(file, 1, &lower, &upper, &row, &first);) found.push_back(row);
  return found;
}

// Writes order K1 with the discount and rewrites it with a new discount.
void write_and_change(double before, double after) {
  // A failed ASSERT in this helper leaves only the helper. The calling test goes on and fails
  // later on its row counts.
  ophead_rec header{};
  set_row_text(header.order_no, "K1");
  header.order_discount = before;
  ASSERT_EQ(FileWrite(ophead_file, 2, &header, 0), 1);
  char key[121] = "K1";
  // Reading the row back first means the rewrite carries the stored row with only the discount
  // altered, so the audit has one difference to record.
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
  header.order_discount = after;
  ASSERT_EQ(FileRewrite(ophead_file, 2, &header), 1);
}

// Copies the lines out, "F" fetching the first and "N" each later one. The list keeps its own
// records, so the caller must still release it with FreeAudValues.
std::vector<AuditValueLine> lines_of(LinkedList& values) {
  std::vector<AuditValueLine> lines;
  AuditValueLine line{};
  for (int found = list_read_seq(&values, "F", &line); found; found = list_read_seq(&values, "N", &line))
    lines.push_back(line);
  return lines;
}

}  // namespace

// A change of a double saved by column values: two key rows under the row's
// key, read back by key range, and one changed value line.
TEST(AuditTrailRead, ChangeSavedByColumnValues) {
  // The letters "ECNN" go with an add that keeps only its event and a change that keeps column
  // values. The checks below rest on both: the add reads back as saved 'E', and ceauvc.m holds a
  // single row, written by the change.
  fixture::RunCompany company(audit_test::audit_tables() + "table ceauctl.m\n" +
                           audit_test::control_row("sop_order_header", "ALL", "ECNN") + "table ophead.m\n",
                       "audit_read_values");
  write_and_change(1.5, 2.5);

  const auto keys = rows_at(company.path() + "/au/ceaukon.m", 63);
  ASSERT_EQ(keys.size(), 2u);
  char expected[64];
  for (const std::string& key : keys) {
    // A key row is the table name padded to 20 bytes, the key padded to 30 and a 12-byte reference
    // from offset 50, 62 bytes in all. The reference is taken from the row itself, as the test
    // does not fix its number, so the comparison pins down the first 50 bytes.
    std::snprintf(expected, sizeof expected, "%-20.20s%-30.30s%.12s", "sop_order_header", "K1", key.c_str() + 50);
    EXPECT_EQ(key.substr(0, 62), expected);
  }
  const auto values = rows_at(company.path() + "/au/ceauvc.m", 100);
  ASSERT_EQ(values.size(), 1u);
  // The column type is stored as right-aligned text, so type 5 reads as three blanks and a 5. The
  // two doubles are raw bytes at 84 and 92, the second ending at the record's 100 bytes. They are
  // copied out because an address inside a string need not be aligned for a double.
  EXPECT_EQ(values[0].substr(33, 4), "   5");
  double now = 0, before = 0;
  std::memcpy(&now, values[0].data() + 84, 8);
  std::memcpy(&before, values[0].data() + 92, 8);
  EXPECT_EQ(now, 2.5);
  EXPECT_EQ(before, 1.5);

  // One record used as both bounds selects exactly the rows of this key. The add and the change
  // share it and come back in the order written, so found[0] is the add and found[1] the change.
  const AuditKeyRecord bound = key_record("sop_order_header", "K1");
  const auto found = scan(kKeyFile1, bound, bound);
  ASSERT_EQ(found.size(), 2u);
  AuditEventView view{};
  LinkedList lines_list{};
  // A found event returns -1 and a missing one 0, so the result must not be tested as a plain
  // success flag. With "2" the discount 2.5 is shown as "2.50"; the row image test passes "1" and
  // gets "2.5".
  ASSERT_EQ(ReadAuditEvent(ophead_file, &found[1], &view, &lines_list, "2", 0), -1);
  EXPECT_EQ(view.event.audit_event, 'C');
  const auto lines = lines_of(lines_list);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_STREQ(lines[0].column_name, "order_discount");
  EXPECT_STREQ(lines[0].value, "2.50");
  EXPECT_STREQ(lines[0].previous_value, "1.50");
  EXPECT_STREQ(lines[0].changed, "*");
  // The same list is filled again by the next read, so its lines are released first.
  FreeAudValues(&lines_list);
  // The add was saved as the event only: no lines.
  ASSERT_EQ(ReadAuditEvent(ophead_file, &found[0], &view, &lines_list, "", 0), -1);
  EXPECT_EQ(view.event.audit_saved, 'E');
  EXPECT_EQ(lines_list.record_count, 0);
  FreeAudValues(&lines_list);
  // An unknown reference has no event.
  AuditKeyRecord unknown = found[0];
  // Only the 12 digits are replaced. The table name and key still belong to a real row, which
  // shows that the event is looked up by its reference.
  std::memcpy(unknown.audit_reference, "999999999999", 12);
  EXPECT_EQ(ReadAuditEvent(ophead_file, &unknown, &view, &lines_list, "", 0), 0);
}

// Every table audited with row images: a change lists every column outside
// the key, marking the changed one; a delete shows the row removed.
TEST(AuditTrailRead, RowImagesListEveryColumnOutsideTheKey) {
  // The control table is created without rows here, so it is the AUALL setting that has the order
  // header audited.
  fixture::RunCompany company(audit_test::audit_tables() + "system AUALL \"YES\"\ntable ceauctl.m\ntable ophead.m\n",
                       "audit_read_images");
  write_and_change(1.5, 2.5);
  char key[121] = "K1";
  ophead_rec header{};
  // FileDelete is given no key: it removes the row this read has made current.
  ASSERT_EQ(FileRead(ophead_file, 2, "D", 1, key, 1, &header, 0), 1);
  ASSERT_EQ(FileDelete(ophead_file, 2), 1);

  const AuditKeyRecord bound = key_record("sop_order_header", "K1");
  const auto found = scan(kKeyFile1, bound, bound);
  // Add, change and delete, in that order, hence index 1 for the change and 2 for the delete
  // below.
  ASSERT_EQ(found.size(), 3u);
  AuditEventView view{};
  LinkedList values{};
  ASSERT_EQ(ReadAuditEvent(ophead_file, &found[1], &view, &values, "", 1), -1);
  ASSERT_EQ(view.event.audit_saved, 'R');
  std::vector<std::string> changed;
  for (const AuditValueLine& line : lines_of(values)) {
    EXPECT_STRNE(line.column_name, "order_no");
    if (line.changed[0] == '*') changed.push_back(line.column_name);
  }
  // Every column of the order header but its key.
  EXPECT_EQ(values.record_count, static_cast<int>(dictionary::registered("sop_order_header")->columns.size()) - 1);
  // Comparing the whole list also fails if a second column were marked as changed.
  EXPECT_EQ(changed, std::vector<std::string>{"order_discount"});
  FreeAudValues(&values);

  ASSERT_EQ(ReadAuditEvent(ophead_file, &found[2], &view, &values, "1", 1), -1);
  EXPECT_EQ(view.event.audit_event, 'D');
  // The loop below checks the discount only if it meets that column, so the flag catches a list
  // that leaves it out.
  bool discount_seen = false;
  for (const AuditValueLine& line : lines_of(values)) {
    EXPECT_STREQ(line.previous_value, "");
    EXPECT_STREQ(line.changed, "");
    if (std::strcmp(line.column_name, "order_discount") == 0) {
      discount_seen = true;
      EXPECT_STREQ(line.value, "2.5");
    }
  }
  EXPECT_TRUE(discount_seen);
  FreeAudValues(&values);
}

// Key ranges: the table name is compared first, then the parts the key
// holds; rows outside the range of a later part are passed over.
TEST(AuditTrailRead, KeyRangeScan) {
  const std::string rows =
      "table ceaukon.m\n"
      "row\ntable_name \"aaa\"\nkey_part1 \"K1\"\naudit_reference \"000000000001\"\n"
      "row\ntable_name \"aaa\"\nkey_part1 \"K2\"\naudit_reference \"000000000002\"\n"
      "row\ntable_name \"bbb\"\nkey_part1 \"K1\"\naudit_reference \"000000000003\"\n"
      "table ceauktw.m\n"
      "row\ntable_name \"T\"\nkey_part1 \"A\"\nkey_part2 \"1\"\naudit_reference \"000000000004\"\n"
      "row\ntable_name \"T\"\nkey_part1 \"A\"\nkey_part2 \"2\"\naudit_reference \"000000000005\"\n"
      "row\ntable_name \"T\"\nkey_part1 \"A\"\nkey_part2 \"4\"\naudit_reference \"000000000006\"\n"
      "row\ntable_name \"T\"\nkey_part1 \"B\"\nkey_part2 \"2\"\naudit_reference \"000000000007\"\n"
      "row\ntable_name \"T\"\nkey_part1 \"B\"\nkey_part2 \"5\"\naudit_reference \"000000000008\"\n";
  fixture::RunCompany company("system AUFILESDD \"au/\"\n" + rows, "audit_read_ranges");
  const auto references = [](const std::vector<AuditKeyRecord>& found) {
    std::string text;
    // Keeps the last two of the twelve digits, so "000000000005" becomes "05" and each expected
    // string reads as a list of row numbers.
    for (const AuditKeyRecord& row : found) text += std::string(row.audit_reference).substr(10) + " ";
    return text;
  };
  EXPECT_EQ(references(scan(kKeyFile1, key_record("aaa", "K1"), key_record("aaa", "K2"))), "01 02 ");
  EXPECT_EQ(references(scan(kKeyFile1, key_record("aaa", "K1"), key_record("aaa", "K1"))), "01 ");
  EXPECT_EQ(references(scan(kKeyFile1, key_record("aaa", "K3"), key_record("aaa", "K9"))), "");
  // Each part is held to its own range, A to B for the first and 2 to 3 for the second. Row 04 (A,
  // 1) falls below 2, while 05 (A, 2) and 07 (B, 2) fit. Row 06 (A, 4) lies between the bounds in
  // plain key order but is passed over since 4 is above 3, and the scan must go on past it to
  // reach 07. Row 08 (B, 5) is out for the same reason.
  EXPECT_EQ(references(scan(kKeyFile2, key_record("T", "A", "2"), key_record("T", "B", "3"))), "05 07 ");
}

// Notes of the whole event are read only when the event says it may have them.
TEST(AuditTrailRead, NotesFollowTheEventsNotesFlag) {
  // The notes row is written in both passes, so with 'N' an empty notes code can only come from
  // the flag and not from a lack of notes.
  for (const char flag : {'Y', 'N'}) {
    fixture::RunCompany company(audit_test::audit_tables() + "table ophead.m\n", std::string("audit_read_notes_") + flag);
    AuditEventRow event{};
    std::snprintf(event.audit_reference, sizeof event.audit_reference, "000000000042");
    event.audit_event = 'C';
    event.audit_key_table = '1';
    event.audit_saved = 'E';
    event.maybe_notes = flag;
    ASSERT_EQ(FileWrite(AUDIT_EVENT_FILE, 2, &event, 0), 1);
    AuditNotesRow notes{};
    std::snprintf(notes.audit_reference, sizeof notes.audit_reference, "000000000042");
    // The column name "ALL" marks notes that belong to the whole event.
    std::snprintf(notes.column_name, sizeof notes.column_name, "ALL");
    std::snprintf(notes.notes_type, sizeof notes.notes_type, "001");
    std::snprintf(notes.notes_code, sizeof notes.notes_code, "LATE");
    ASSERT_EQ(FileWrite(AUDIT_NOTES_FILE, 2, &notes, 0), 1);
    // No key row is stored for this event. A record built in memory is enough, because the
    // reference leads to the event.
    AuditKeyRecord key = key_record("sop_order_header", "K1");
    std::memcpy(key.audit_reference, "000000000042", 12);
    AuditEventView view{};
    LinkedList values{};
    ASSERT_EQ(ReadAuditEvent(ophead_file, &key, &view, &values, "", 0), -1);
    EXPECT_STREQ(view.notes.notes_code, flag == 'Y' ? "LATE" : "") << flag;
    EXPECT_EQ(values.record_count, 0);
    FreeAudValues(&values);
  }
}

// An event or notes table whose file fails after it was opened ends the
// run, naming it: the event is not shown as absent, nor its notes as none.
TEST(AuditTrailRead, AFailedTableIsNoMissingEventOrNotes) {
  for (const char* failing : {"ceaueve.m", "ceaunot.m"}) {
    // The statement runs in a child process, as the failure ends the run. Exit 2 means the setup
    // failed, 9 that the file could not be damaged and 0 that the second read returned. Only exit
    // 1 with the table's name in the error output passes. The flag 'Y' matters for ceaunot.m,
    // since without it the notes would not be read.
    EXPECT_EXIT(
        {
          fixture::RunCompany company(audit_test::audit_tables() + "table ophead.m\n", "audit_read_failed");
          AuditEventRow event{};
          std::snprintf(event.audit_reference, sizeof event.audit_reference, "000000000042");
          event.audit_event = 'C';
          event.audit_saved = 'E';
          event.maybe_notes = 'Y';
          if (FileWrite(AUDIT_EVENT_FILE, 2, &event, 0) != 1) std::exit(2);
          AuditNotesRow notes{};
          std::snprintf(notes.audit_reference, sizeof notes.audit_reference, "000000000042");
          std::snprintf(notes.column_name, sizeof notes.column_name, "ALL");
          if (FileWrite(AUDIT_NOTES_FILE, 2, &notes, 0) != 1) std::exit(2);
          // Both tables open on the reading instance before the file fails.
          AuditKeyRecord key = key_record("sop_order_header", "K1");
          std::memcpy(key.audit_reference, "000000000042", 12);
          AuditEventView view{};
          LinkedList values{};
          if (ReadAuditEvent(ophead_file, &key, &view, &values, "", 0) != -1) std::exit(2);
          FreeAudValues(&values);
          const std::string path = company.path() + "/au/" + failing;
          if (!fixture::damage_table(path)) std::exit(9);
          ReadAuditEvent(ophead_file, &key, &view, &values, "", 0);
          std::exit(0);
        },
        ::testing::ExitedWithCode(1), std::string(failing).substr(0, 7))
        << failing;
  }
}

TEST(AuditEvents, KindsAndTexts) {
  fixture::RunCompany company("table ophead.m\n", "audit_event_kinds");
  const auto event = [](char code, const char* reference, const char* super, const char* name = "") {
    AuditEventRow row{};
    row.audit_event = code;
    std::snprintf(row.audit_reference, sizeof row.audit_reference, "%s", reference);
    std::snprintf(row.super_audit_ref, sizeof row.super_audit_ref, "%s", super);
    std::snprintf(row.event_code, sizeof row.event_code, "%s", name);
    return row;
  };
  // Exactly one of single, start and sub holds in each case. An event without a super reference is
  // single; the start shown has a super reference above its own, 9 against 5, and the sub-event
  // one below, 5 against 7. The two 'S' rows differ only in their event code, so it is the code
  // that decides whether such an event has a key.
  const struct {
    AuditEventRow row;
    int single, start, sub, has_key;
  } cases[] = {
      {event('C', "000000000005", ""), 1, 0, 0, 1},
      {event('B', "000000000005", "000000000009"), 0, 1, 0, 0},
      {event('D', "000000000007", "000000000005"), 0, 0, 1, 1},
      {event('S', "000000000008", "", "OPCREDOVER"), 1, 0, 0, 0},
      {event('S', "000000000008", "", "OTHER"), 1, 0, 0, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsSingleEvent(&c.row), c.single) << c.row.audit_reference;
    EXPECT_EQ(IsSuperStart(&c.row), c.start) << c.row.audit_reference;
    EXPECT_EQ(IsSubEvent(&c.row), c.sub) << c.row.audit_reference;
    EXPECT_EQ(EventHasKey(&c.row), c.has_key) << c.row.event_code;
  }
  // Has to come before the checks below, because fmsg is given only a message name and no
  // application.
  setapp("au", "tables", 0);
  EXPECT_STREQ(EventText(&cases[0].row), fmsg("event_change", 0));
  EXPECT_STREQ(EventText(&cases[1].row), fmsg("event_batch_delete_s", 0));
  EXPECT_STREQ(EventText(&cases[3].row), "OPCREDOVER");
  // A kind without a text of its own is shown as its bare letter.
  const AuditEventRow odd = event('Q', "000000000001", "");
  EXPECT_STREQ(EventText(&odd), "Q");
  char text[41];
  // A negative time gives an empty text. For 3660, an hour and a minute in seconds, only a
  // non-empty text is required, which leaves the format open.
  AudTimeText(-1, text);
  EXPECT_STREQ(text, "");
  AudTimeText(3600 + 60, text);
  EXPECT_STRNE(text, "");
  // Unlike EventText, an unknown code gives an empty text here and not the letter.
  EXPECT_STREQ(ByInText('Z', "by"), "");
}
