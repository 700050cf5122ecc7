// Reading audit key rows by key range, and an event with its notes and values.
#include "src/audit/audit_trail_read.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/status.h"
#include "src/audit/audit_event_texts.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/xalloc.h"

namespace {

// Walks an audit key table over a key range and turns a found key row into an event with its notes
// and a line per column value. A caller repeats ReadNextAuditKey until it returns 0 and hands a
// key record to ReadAuditEvent, which fills the view and has LoadAudValues create the list. The
// lines come from whole row images or from value rows, depending on how the event was saved. A
// line can own a heap copy of its notes, so a filled list has to go back through FreeAudValues.
// Yes and no are returned as -1 and 0.
constexpr int kInstance = 1;
constexpr int kValueWidth = 80;
constexpr int kNameTextWidth = 20;

// Finds the index numbered 1, the one the range scan reads by; null when the table has none.
const DbKey* key_one(const DbTable* table) {
  for (const DbKey& key : table->keys)
    if (key.number == 1) return &key;
  return nullptr;
}

void trail_read_show(const char* message_key, const std::string& table) {
  datafile_outside_calls().pop_lines({fmsg(message_key, table.c_str(), 0)}, false);
}

// Starts a line zeroed, so its notes pointer is null and its mark empty until they are set. A name
// longer than 20 characters is cut to the width of the list's key.
AuditValueLine line_for(const char* column_name) {
  AuditValueLine line{};
  std::snprintf(line.column_name, sizeof line.column_name, "%.*s", kNameTextWidth, column_name);
  return line;
}

}  // namespace

// Positions once, then steps forward and skips rows that are within the scan order but outside a
// part's own range. Successive calls must pass the same file, instance and bounds, as the scan
// goes on from the last row read. After a result of 0, key_record may hold a row that lies beyond
// the range.
int ReadNextAuditKey(int key_file, int instance, const AuditKeyRecord* lower, const AuditKeyRecord* upper,
                     AuditKeyRecord* key_record, int* first) {
  if (*first) {
    // A copy is blanked, because the caller's lower record is still needed for the range test. The
    // result of the positioning read is not tested: finding no such row is the normal case.
    AuditKeyRecord start = *lower;
    std::memset(start.audit_reference, 0, sizeof start.audit_reference);
    // The lower key without a reference places the table before its first row.
    file_row_or_stop(FileRead(key_file, instance, "D", 1, nullptr, 0, &start, 0), FileName(key_file));
    *first = 0;
  }
  const DbKey* key = key_one(FileDbt(key_file));
  while (file_row_or_stop(FileRead(key_file, instance, "N", 1, nullptr, 0, key_record, 0), FileName(key_file))) {
    // Two tests are needed because the rows are sorted on the parts together, while the range
    // holds for each part alone. With lower A, 1 and upper C, 5 the row B, 9 is not beyond, as B
    // comes before C, but 9 is above 5, so it is skipped and the scan goes on. A row D, 1 ends it.
    if (!AuditKeyNotBeyond(upper, key_record, key)) return 0;
    if (AuditKeyInRange(lower, upper, key_record)) return -1;
  }
  return 0;
}

// Compares in index order, so a later part counts only when the earlier ones equal the upper
// record's. Without an index just the table names are compared.
int AuditKeyNotBeyond(const AuditKeyRecord* upper, const AuditKeyRecord* row, const DbKey* key) {
  int order = _scomp(row->table_name, upper->table_name);
  // An index of 5 parts gives 3 key parts to compare.
  const int parts = key ? static_cast<int>(key->parts.size()) - 2 : 0;
  for (int part = 0; order == 0 && part < parts && part < 8; ++part)
    order = _scomp(row->key_part[part], upper->key_part[part]);
  return order <= 0 ? -1 : 0;
}

// Tests the parts independently of each other and leaves the table name to AuditKeyNotBeyond.
// Parts that the index does not hold are tested too, so the bounds of an unused part must admit
// its empty text.
int AuditKeyInRange(const AuditKeyRecord* lower, const AuditKeyRecord* upper, const AuditKeyRecord* row) {
  for (int part = 0; part < 8; ++part)
    if (_scomp(lower->key_part[part], row->key_part[part]) > 0 ||
        _scomp(row->key_part[part], upper->key_part[part]) > 0)
      return 0;
  return -1;
}

// Looks up the event by its reference, then its notes, then its values. When the event is missing
// it returns before the values list is touched, so a caller that frees the list in either case has
// to zero it beforehand.
int ReadAuditEvent(int file, const AuditKeyRecord* key_record, AuditEventView* view, LinkedList* values,
                   const char* decimals, int messages) {
  std::memset(view, 0, sizeof *view);
  view->key = *key_record;
  char key[121];
  // The reference is cut or padded with blanks to the 12 characters used for the lookup.
  std::snprintf(key, sizeof key, "%-12.12s", key_record->audit_reference);
  // Only a missing event is no event; a table that fails ends the run.
  if (!file_row_or_stop(FileRead(AUDIT_EVENT_FILE, kInstance, "D", 1, key, 0, &view->event, 0),
                        FileName(AUDIT_EVENT_FILE)))
    return 0;
  AudTimeText(view->event.audit_time, view->time_text);
  // The flag says that notes may exist, not that they do; on a miss the view's notes stay zeroed.
  if (view->event.maybe_notes == 'Y') {
    AuditNotesRow notes{};
    std::memcpy(notes.audit_reference, view->event.audit_reference, sizeof notes.audit_reference);
    // Notes on the whole event are filed under the column name ALL, next to those of single
    // columns.
    std::snprintf(notes.column_name, sizeof notes.column_name, "ALL");
    if (file_row_or_stop(FileRead(AUDIT_NOTES_FILE, kInstance, "D", 1, nullptr, 0, &notes, 0),
                         FileName(AUDIT_NOTES_FILE)))
      view->notes = notes;
  }
  LoadAudValues(file, &view->event, values, decimals, messages);
  return -1;
}

// Starts a fresh list without freeing an old one, so a list still in use must go through
// FreeAudValues first. Saved code R takes the row images and C the value rows; with another code
// the list stays empty and the count is 0.
int LoadAudValues(int file, const AuditEventRow* event, LinkedList* values, const char* decimals, int messages) {
  *values = LinkedList{};
  values->data_size = sizeof(AuditValueLine);
  values->mode = 'U';
  values->key_count = 1;
  values->key_offset[0] = 0;
  values->key_length[0] = kNameTextWidth;
  list_create(values);
  const DbTable* table = FileDbt(file);
  if (event->audit_saved == 'R') {
    const int handle = AuditRowHandle(file, messages ? "failed_open_row" : nullptr);
    if (handle >= 0) {
      const auto length = static_cast<std::size_t>(table->record_length);
      std::vector<char> row(length), previous(length);
      // A change has two images, one under the event's own code C and one under P. Lines are built
      // after both have been read; if either is missing, the list stays empty.
      const bool change = event->audit_event == 'C';
      if (ReadAuditRow(table, handle, event, event->audit_event, row.data(), messages) &&
          (!change || ReadAuditRow(table, handle, event, 'P', previous.data(), messages)))
        BuildAudValsFromRow(table, event, row.data(), change ? previous.data() : nullptr, values, decimals);
      CloseAuditRowHandle(file);
    }
  } else if (event->audit_saved == 'C') {
    // The order of the flags must match the order of the value tables: saved_common, at index 2,
    // governs the third table.
    const char flags[] = {event->saved_few_char, event->saved_many_char, event->saved_common,
                          event->saved_other};
    for (int i = 0; i < 4; ++i)
      LoadAudValueRows(table->name.c_str(), event, values, AUDIT_FIRST_VALUE_FILE + i, flags[i], decimals);
  }
  return values->record_count;
}

// Reads the image into a buffer of its own and copies out what follows the head, so the table's
// column offsets apply to row unchanged. The caller provides record_length bytes; on a miss they
// are left as they were.
int ReadAuditRow(const DbTable* table, int handle, const AuditEventRow* event, char code, void* row,
                 int messages) {
  std::vector<char> image(static_cast<std::size_t>(table->record_length + AUDIT_IMAGE_HEAD));
  char key[121];
  // Reference and code make the key: reference 000000000042 with code P reads 000000000042P.
  std::snprintf(key, sizeof key, "%-*.*s%c", 12, 12, event->audit_reference, code);
  const int status =
      dbi_read(handle, readmode::exact, key, 1, lockflag::none, image.data(), static_cast<int>(image.size()));
  if (!row_or_stop(status, table->name.c_str())) {
    if (messages) trail_read_show("failed_read_row", table->name);
    return 0;
  }
  std::memcpy(row, image.data() + AUDIT_IMAGE_HEAD, static_cast<std::size_t>(table->record_length));
  return -1;
}

// Formats the columns straight from their offsets in the images. A null row leaves the values
// empty, but must not come with a previous row of a change, since both are handed to the
// comparison.
void BuildAudValsFromRow(const DbTable* table, const AuditEventRow* event, const void* row,
                         const void* previous, LinkedList* values, const char* decimals) {
  const DbKey* primary = PrimaryKeyOf(table, "BuildAudValsFromRow");
  const auto* now = static_cast<const char*>(row);
  const auto* before = static_cast<const char*>(previous);
  const bool change = event->audit_event == 'C' && before != nullptr;
  for (std::size_t index = 0; index < table->columns.size(); ++index) {
    const DbColumn& column = table->columns[index];
    if (KeyHasColumn(column.name.c_str(), primary)) continue;
    AuditValueLine line = line_for(column.name.c_str());
    const int kind = RBUnitColumn(table->name.c_str(), column.name.c_str());
    if (now)
      DbValToExternal(line.value, now + column.offset, column.type, kind, column.length, decimals, kValueWidth, 1);
    if (change) {
      DbValToExternal(line.previous_value, before + column.offset, column.type, kind, column.length, decimals,
                      kValueWidth, 1);
      // The comparison gets the stored rows, not the formatted texts, so a difference lost in
      // rounding to the decimals can still be marked. Two bytes are copied to include the
      // terminator.
      if (RowColumnsDiffer(table, static_cast<int>(index), now, before)) std::memcpy(line.changed, "*", 2);
    }
    AttachAudValNotes(event, column.name.c_str(), &line);
    list_write(values, &line);
  }
}

void LoadAudValueRows(const char* table_name, const AuditEventRow* event, LinkedList* values, int value_file,
                      char saved, const char* decimals) {
  if (saved != 'Y') return;
  AuditValueRow start{};
  std::memcpy(start.audit_reference, event->audit_reference, sizeof start.audit_reference);
  // The event's reference alone places the table before its first value row.
  file_row_or_stop(FileRead(value_file, kInstance, "D", 1, nullptr, 0, &start, 0), FileName(value_file));
  const bool change = event->audit_event == 'C';
  AuditValueRow value{};
  // The rows of one event follow each other in reference order, so the first row with another
  // reference ends the loop.
  while (file_row_or_stop(FileRead(value_file, kInstance, "N", 1, nullptr, 0, &value, 0), FileName(value_file)) &&
         std::strncmp(value.audit_reference, event->audit_reference, 12) == 0) {
    AuditValueLine line = line_for(value.column_name);
    AudValueText(table_name, &value, value.column_value, decimals, line.value);
    if (change) {
      AudValueText(table_name, &value, value.prev_column_value, decimals, line.previous_value);
      // Value rows of a change are marked without a comparison, unlike columns taken from row
      // images.
      std::memcpy(line.changed, "*", 2);
    }
    AttachAudValNotes(event, value.column_name, &line);
    list_write(values, &line);
    // Clears the buffer so that nothing of this row remains when the next one is read into it.
    value = AuditValueRow{};
  }
}

// Without the event's flag no read is made, which saves a lookup per column. A line whose column
// has no notes keeps its null pointer.
void AttachAudValNotes(const AuditEventRow* event, const char* column_name, AuditValueLine* line) {
  if (event->maybe_notes != 'Y') return;
  AuditNotesRow notes{};
  std::memcpy(notes.audit_reference, event->audit_reference, sizeof notes.audit_reference);
  std::snprintf(notes.column_name, sizeof notes.column_name, "%s", column_name);
  if (!file_row_or_stop(FileRead(AUDIT_NOTES_FILE, kInstance, "D", 1, nullptr, 0, &notes, 0),
                        FileName(AUDIT_NOTES_FILE)))
    return;
  // The list line outlives the local row, so it gets a heap copy, which FreeAudValues releases.
  line->notes = static_cast<AuditNotesRow*>(xalloc(1, sizeof(AuditNotesRow), "AttachAudValNotes"));
  *line->notes = notes;
}

// Expects a list that was created or zeroed; one without the created mark is left alone.
void FreeAudValues(LinkedList* values) {
  if (values->created != LIST_CREATED) return;
  AuditValueLine line{};
  // Reads the lines back to reach their notes pointers. This has to come before list_free, which
  // drops the lines that hold them; free accepts the null of a line without notes.
  for (int found = list_read_seq(values, "F", &line); found; found = list_read_seq(values, "N", &line))
    std::free(line.notes);
  list_free(values);
}
