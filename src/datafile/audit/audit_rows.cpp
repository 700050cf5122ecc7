// DoFileAudit: one audited operation turned into rows of the audit trail.
#include "src/datafile/audit/audit_rows.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/program_info.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/audit/audit_keys.h"
#include "src/datafile/audit/audit_switches.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/dictionary/dict_tables.h"
#include "src/datafile/fixed_fields.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/table_description.h"
#include "src/datafile/upper_calls.h"

namespace {

// Turns one operation into an event row, a key row naming the record, and column values or whole
// row images, with the operator's notes where wanted. DoFileAudit first goes through the control
// rows to settle what is saved, then takes a reference from seqno that ties the rows of the event
// together. The event row is written first, and the rest is left out if that fails. An enclosing
// operation leaves its reference for later events on the table to carry until EndSuperAudit clears
// it. Notes met inside a transaction wait in a queue until it has ended.
constexpr int kKeyPartWidth = 78;

void audit_rows_show(const char* key, const std::vector<std::string>& texts) { datafile_tell(key, texts); }

// The flags are single bytes in the order of the value file numbers, starting at saved_few_char.
// Reordering those fields in the event row would mark the wrong table.
char* saved_flag(AuditEventRow& event, int value_file) {
  return &event.saved_few_char + (value_file - AUDIT_FIRST_VALUE_FILE);
}

// The characters of a text column (its length less the terminator).
int text_width(const DbColumn& column) { return std::max(column.length - 1, 0); }

// Sizes one column for the event: its value table's flag, or row images
// when it has none.
void size_column(const DbColumn& column, AuditEventRow& event, int& size) {
  int row_size = 0;
  const int value_file = AuditValueTable(column, &row_size);
  if (value_file < 0) {
    // One column that fits no value table turns the whole event into row images, and DoFileAudit
    // does not go back to 'C' from there.
    event.audit_saved = 'R';
    return;
  }
  *saved_flag(event, value_file) = 'Y';
  size += row_size;
}

// Only a rewrite with a previous row is compared. A control row whose columns did not change then
// adds nothing to the event.
bool column_applies(const DbTable* table, const AuditControlRow& control, char operation,
                    const void* row, const void* previous) {
  if (operation != 'C' || previous == nullptr) return true;
  return RowColumnsDiffer(table, control.column, row, previous) != 0;
}

void fill_event(AuditEventRow& event, int file, const char* notes) {
  std::snprintf(event.audit_user, sizeof event.audit_user, "%s", ch_getuser());
  std::snprintf(event.audit_program, sizeof event.audit_program, "%s", getprog());
  event.audit_date = static_cast<std::int32_t>(datchk(Getsysdate()));
  event.audit_time = systimn(eff_time(nullptr));
  event.audit_key_table = AuditKeyTableInd(file);
  const char* option = getprogname();
  std::snprintf(event.option_name, sizeof event.option_name, "%s", option ? option : "");
  std::snprintf(event.event_code, sizeof event.event_code, "%s", notes ? notes : "");
}

// Also fills the record for the caller, which passes it on to the notes form. A failed write is
// told and leaves the event row in place.
bool write_key_row(int file, const DbTable* table, const void* row, const char* reference,
                   AuditKeyRecord& record) {
  std::snprintf(record.table_name, sizeof record.table_name, "%s", table->name.c_str());
  int offset = 0;
  PrimaryKeyProperties(table, &offset, nullptr, nullptr);
  AudExtractPrimaryKey(table, &record, static_cast<const char*>(row) + offset);
  // Twelve characters of reference and the terminator.
  std::memcpy(record.audit_reference, reference, 13);
  if (FileWrite(AuditKeyFile(file), 2, &record, 0)) return true;
  audit_rows_show("aud_fail_write_key", {std::string(record.table_name), reference});
  return false;
}

void write_image(int file, int handle, char letter, const void* row, const char* reference) {
  const int length = FileRecLen(file);
  std::vector<char> image(static_cast<std::size_t>(length + AUDIT_IMAGE_HEAD), '\0');
  // The image starts with the reference and one letter, so the two images of a rewrite share the
  // reference and differ by 'C' for the new row and 'P' for the previous one.
  std::snprintf(image.data(), 14, "%-*.*s%c", 12, 12, reference, letter);
  std::memcpy(image.data() + AUDIT_IMAGE_HEAD, row, static_cast<std::size_t>(length));
  if (dbi_write(handle, image.data(), static_cast<int>(image.size()), 0) < 0)
    audit_rows_show("aud_fail_write_row", {FileDbt(file)->name, std::string(image.data(), 13)});
}

void write_value(const DbTable* table, const DbColumn& column, const void* row, const void* previous,
                 const char* reference) {
  int size = 0;
  const int value_file = AuditValueTable(column, &size);
  // Such a column has already made the event 'R' in size_column, so no value is lost here.
  if (value_file < 0) return;
  AuditValueRow value{};
  std::memcpy(value.audit_reference, reference, 13);
  FillAuditValue(&value, column, row, previous);
  value.text_kind = value_file == 173 ? 'F' : value_file == 174 ? 'M' : 0;
  if (!FileWrite(value_file, 2, &value, 0))
    audit_rows_show("aud_fail_write_value", {table->name, column.name, reference});
}

// Asks for the notes of one control row and writes them when accepted.
void ask_notes(int file, int enclosing, const AuditControlRow& control, const AuditEventRow& event,
               const AuditKeyRecord& key_record, const void* row, const void* previous) {
  AuditNotesRow notes{};
  const char operation = event.audit_event;
  if (*AuditNotesType(control, operation, notes.notes_type) == '\0') return;
  const DbTable* table = FileDbt(file);
  std::memcpy(notes.audit_reference, event.audit_reference, sizeof notes.audit_reference);
  // A negative column number stands for the whole row; the notes are then filed under "ALL" and
  // the form gets no column.
  const DbColumn* column =
      control.column < 0 ? nullptr : &table->columns[static_cast<std::size_t>(control.column)];
  std::snprintf(notes.column_name, sizeof notes.column_name, "%s",
                column ? column->name.c_str() : "ALL");
  // When the form returns false, no notes row is written.
  if (!datafile_upper_calls().audit_notes_entry(file, enclosing, &notes, &event, &key_record, row,
                                                operation == 'C' ? previous : nullptr,
                                                PrimaryKeyOf(table, nullptr), column))
    return;
  if (!FileWrite(AUDIT_NOTES_FILE, 2, &notes, 1))
    audit_rows_show("aud_fail_write_notes", {table->name, std::string(notes.column_name), event.audit_reference});
}

// Notes met while the run transaction is open are asked for once it has
// ended: the form would keep the transaction's rows locked for as long as
// the operator took. They are asked then only for an event that stands (a
// transaction rolled back took its event row with it).
struct PendingNotes {
  int file;
  int enclosing;
  AuditControlRow control;
  AuditEventRow event;
  AuditKeyRecord key_record;
  std::vector<char> row;       // empty: none
  std::vector<char> previous;  // empty: none
};

// One queue serves the run. Entries go in at the back and come out at the front, so the questions
// follow the order of the events.
std::deque<PendingNotes>& pending_notes() {
  static std::deque<PendingNotes> pending;
  return pending;
}

// Whether the event row is stored; a read that fails says the notes are not
// written.
bool event_stands(const PendingNotes& entry) {
  char key[121] = {};
  std::memcpy(key, entry.event.audit_reference, 12);
  AuditEventRow stored{};
  if (FileRead(AUDIT_EVENT_FILE, 1, "D", 1, key, 0, &stored, 0)) return true;
  // A missing event row was rolled back, and its notes are dropped without a word; any other
  // failed read is told.
  if (*Geterrcode() != dbstatus::missing)
    audit_rows_show("aud_fail_write_notes",
                    {FileDbt(entry.file)->name, "", std::string(entry.event.audit_reference)});
  return false;
}

// Told once the transaction has ended: the oldest notes kept.
void ask_pending_notes(const char*, const std::vector<const char*>&) {
  if (pending_notes().empty()) return;
  // The entry leaves the queue before the form is shown, so anything the form sets off cannot meet
  // it a second time.
  const PendingNotes entry = std::move(pending_notes().front());
  pending_notes().pop_front();
  if (!event_stands(entry)) return;
  ask_notes(entry.file, entry.enclosing, entry.control, entry.event, entry.key_record,
            entry.row.empty() ? nullptr : entry.row.data(),
            entry.previous.empty() ? nullptr : entry.previous.data());
}

void write_notes(int file, int enclosing, const AuditControlRow& control, const AuditEventRow& event,
                 const AuditKeyRecord& key_record, const void* row, const void* previous) {
  char notes_type[4];
  // Tested before queueing too, so a control row without notes costs no copy of the rows.
  if (*AuditNotesType(control, event.audit_event, notes_type) == '\0') return;
  if (!dbi_in_transaction()) {
    ask_notes(file, enclosing, control, event, key_record, row, previous);
    return;
  }
  const auto length = static_cast<std::size_t>(FileRecLen(file));
  // The queue needs its own bytes, since the caller's buffers may hold other rows by the time the
  // question is asked. A null source becomes an empty vector, which ask_pending_notes turns back
  // into null.
  auto copy = [length](const void* source) {
    const char* bytes = static_cast<const char*>(source);
    return bytes ? std::vector<char>(bytes, bytes + length) : std::vector<char>();
  };
  pending_notes().push_back({file, enclosing, control, event, key_record, copy(row), copy(previous)});
  // Registered once for each entry, matching ask_pending_notes, which handles one entry per call.
  tell_after_transaction_list("", {}, ask_pending_notes);
}

}  // namespace

// Chooses the table by type and, for some types, by width. A column that fits nowhere gives -1 and
// size 0. The width limits follow the stored rows of the value tables: type 53 with length 11 has
// 10 characters and fits, while length 12 does not.
int AuditValueTable(const DbColumn& column, int* size) {
  const int chars = text_width(column);
  int file = -1;
  int counted = 0;
  switch (column.type) {
    case 1:
      // A text column of length 33 has 32 characters and goes to 173; length 40 gives 39 and goes
      // to 174. Above 80 characters there is no table.
      if (chars <= 32) file = 173, counted = 143;
      else if (chars <= 80) file = 174, counted = 239;
      break;
    case 3: case 5: case 7: case 52:
      file = 175, counted = 144;
      break;
    case 53:
      if (chars <= 10) file = 175, counted = 144;
      break;
    case 2: case 9: case 11: case 51: case 58: case 59:
      file = 176, counted = 164;
      break;
    case 4:
      if (chars <= 8) file = 176, counted = 164;
      break;
    case 8:
      if (chars <= 6) file = 176, counted = 164;
      break;
    case 10:
      if (chars <= 5) file = 176, counted = 164;
      break;
    default:
      break;
  }
  if (size) *size = counted;
  return file;
}

void FillAuditValue(AuditValueRow* value, const DbColumn& column, const void* row, const void* previous) {
  std::snprintf(value->column_name, sizeof value->column_name, "%s", column.name.c_str());
  value->column_type = column.type;
  // Copies at most 80 bytes and adds no terminator, so the caller has to pass a zeroed value, as
  // write_value does. Without a previous row the previous value stays as it was.
  const auto length = static_cast<std::size_t>(std::min(column.length, 80));
  std::memcpy(value->column_value, static_cast<const char*>(row) + column.offset, length);
  if (previous)
    std::memcpy(value->prev_column_value, static_cast<const char*>(previous) + column.offset, length);
}

void AudExtractPrimaryKey(const DbTable* table, AuditKeyRecord* record, const char* key_text) {
  const DbKey* key = PrimaryKeyOf(table, "AudExtractPrimaryKey");
  int place = 0;
  for (std::size_t part = 0; part < key->parts.size() && part < 8; ++part) {
    const DbColumn* column = key->parts[part];
    const auto width = static_cast<std::size_t>(column->length);
    // Stops at the first zero byte or at 78 characters, whichever comes first, so a longer part is
    // cut.
    const std::size_t kept = std::min<std::size_t>(strnlen(key_text + place, width), kKeyPartWidth);
    std::memcpy(record->key_part[part], key_text + place, kept);
    record->key_part[part][kept] = '\0';
    // Moves on by the full column length and not by what was kept: with lengths 11 and 5 the
    // second part is read from 11 even if the first holds three characters.
    place += column->length;
  }
}

// The reverse of AudExtractPrimaryKey: puts the parts back at their column lengths. With a null
// table the record's table name finds it, so that name must be filled in.
void AudEncodePrimaryKey(const DbTable* table, const AuditKeyRecord* record, char* key) {
  if (table == nullptr) table = FileDbt(TableFile(record->table_name, 1));
  const DbKey* primary = PrimaryKeyOf(table, "AudEncodePrimaryKey");
  int place = 0;
  key[0] = '\0';
  for (std::size_t part = 0; part < primary->parts.size() && part < 8; ++part)
    next_put_substr(key, record->key_part[part], &place, primary->parts[part]->length);
}

// Works in two passes over the control rows. The first marks each in its applies field and adds up
// the size of the values, the second writes for the marked ones, so the caller's control rows are
// changed.
void DoFileAudit(const char* notes, char operation, int enclosing, int file, const void* row,
                 const void* previous, AuditControlRow* controls, int count) {
  const DbTable* table = FileDbt(file);
  PrimaryKeyOf(table, "DoFileAudit");
  AuditEventRow event{};
  event.audit_event = operation;
  std::memset(&event.saved_few_char, 'N', 5);
  int size = 0;
  bool all_columns = false;
  const bool sub_event = SuperAuditRef(file) != nullptr;
  for (int i = 0; i < count; ++i) {
    AuditControlRow& control = controls[i];
    const char level = AuditLevel(control, operation);
    // Level 'S' counts only for an enclosing operation; the other three count for both kinds.
    bool applies = level == 'E' || level == 'C' || level == 'R' || (level == 'S' && enclosing);
    if (applies) applies = column_applies(table, control, operation, row, previous);
    control.applies = applies ? 1 : 0;
    if (!applies) continue;
    char notes_type[4];
    // Inside an enclosing audit, notes are wanted only if SubAuditNotes says so, which is the
    // answer stored at the end of the enclosing event.
    if (*AuditNotesType(control, operation, notes_type) && !(sub_event && !SubAuditNotes(file)))
      event.maybe_notes = 'Y';
    if (enclosing) {
      event.audit_saved = 'E';
    } else if (level == 'C') {
      // An earlier 'R' stays, since row images already contain the column values.
      if (event.audit_saved != 'R') event.audit_saved = 'C';
      if (control.column < 0) {
        all_columns = true;
        // A control row for all columns covers the single columns counted so far, so the sum
        // starts again; later single columns are passed over and nothing is counted twice.
        size = 0;
        for (std::size_t c = 0; c < table->columns.size(); ++c)
          if (previous == nullptr || ColumnDiffers(&table->columns[c], row, previous))
            size_column(table->columns[c], event, size);
      } else if (!all_columns) {
        size_column(table->columns[static_cast<std::size_t>(control.column)], event, size);
      }
    } else if (level == 'R') {
      event.audit_saved = 'R';
    } else if (level == 'E' && event.audit_saved == '\0') {
      // Level 'E' saves only the event and does not weaken a 'C' or 'R' already chosen.
      event.audit_saved = 'E';
    }
  }
  if (event.maybe_notes != 'Y') event.maybe_notes = 'N';
  // No control row applied. Leaving before seqno means no reference is used up.
  if (event.audit_saved == '\0') return;

  if (seqno(event.audit_reference, 0) < 0) {
    audit_rows_show("audit_sequence", {});
    return;
  }
  if (enclosing)
    SetSuperAuditRef(file, event.audit_reference);
  else if (const char* super = SuperAuditRef(file))
    std::memcpy(event.super_audit_ref, super, 13);
  int image_size = FileRecLen(file) + 38;
  if (operation == 'C') image_size *= 2;
  // Takes whichever needs less room, values on a tie. For a rewrite of a 200-byte row the images
  // count 2 * (200 + 38) = 476: three values of 143 make 429 and stay values, two of 239 make 478
  // and become images.
  if (event.audit_saved == 'C' && image_size < size) event.audit_saved = 'R';
  // Without column values the flags of the four value tables go back to 'N', since the first pass
  // may have set some.
  if (event.audit_saved != 'C') std::memset(&event.saved_few_char, 'N', 4);
  fill_event(event, file, notes);
  if (!FileWrite(AUDIT_EVENT_FILE, 2, &event, 0)) {
    audit_rows_show("aud_fail_write_event",
         {std::string(1, operation), table->name, std::string(event.audit_reference)});
    return;
  }
  // A delete passes its removed row as row. With neither row there is no record to name, and no
  // key row is written.
  const void* key_row = row ? row : previous;
  AuditKeyRecord key_record{};
  if (key_row) write_key_row(file, table, key_row, event.audit_reference, key_record);

  if (event.audit_saved == 'R' && row) {
    const int handle = AuditRowHandle(file, "aud_fail_open_row");
    if (handle >= 0) {
      write_image(file, handle, operation, row, event.audit_reference);
      // The previous image is written only for a rewrite, through the same handle.
      if (operation == 'C' && previous) write_image(file, handle, 'P', previous, event.audit_reference);
    }
  }
  const bool values = event.audit_saved == 'C' && row != nullptr;
  for (int i = 0; i < count; ++i) {
    const AuditControlRow& control = controls[i];
    if (!control.applies) continue;
    if (values && AuditLevel(control, operation) == 'C') {
      if (control.column < 0) {
        for (const DbColumn& column : table->columns)
          if (previous == nullptr || ColumnDiffers(&column, row, previous))
            write_value(table, column, row, previous, event.audit_reference);
      } else if (!all_columns) {
        write_value(table, table->columns[static_cast<std::size_t>(control.column)], row, previous,
                    event.audit_reference);
      }
    }
    if (event.maybe_notes == 'Y')
      write_notes(file, enclosing, control, event, key_record, row ? row : previous, previous);
  }
  // Inside the run transaction the question is not asked (the operator's
  // answer would hold the transaction open): the rows it removes get no notes
  // of their own.
  if (enclosing && event.maybe_notes == 'Y' && !dbi_in_transaction()) {
    // The first control row with a level of 'C', 'E' or 'R' is enough: the operator is asked once,
    // and the answer is kept for the events that follow on this table.
    for (int i = 0; i < count; ++i) {
      const char level = AuditLevel(controls[i], operation);
      if (level == 'C' || level == 'E' || level == 'R') {
        SetSubAuditNotes(file, datafile_upper_calls().audit_sub_notes(event.event_code, operation, file));
        break;
      }
    }
  }
}

// Does nothing when no enclosing audit is open on the table, so an extra call has no effect.
void EndSuperAudit(int file) {
  const char* open = SuperAuditRef(file);
  if (open == nullptr) return;
  char key[121] = {};
  std::memcpy(key, open, 12);
  AuditEventRow event{};
  if (FileLockRow(AUDIT_EVENT_FILE, 2, key, &event, nullptr, -1, 2)) {
    // In the enclosing event's own row, super_audit_ref takes a new reference that marks the end,
    // where the events inside it hold the reference of the enclosing event.
    if (seqno(event.super_audit_ref, 0) < 0) {
      audit_rows_show("audit_sequence", {});
    } else if (!FileRewrite(AUDIT_EVENT_FILE, 2, &event)) {
      audit_rows_show("audit_write_failed", {std::string(event.audit_reference, strnlen(event.audit_reference, 13))});
    }
    FileUnlock(AUDIT_EVENT_FILE, 2);
  } else if (*Geterrcode() != dbstatus::missing) {
    // An event row that cannot be read is no event missing: it keeps no end
    // reference, and that is said.
    audit_rows_show("audit_write_failed", {std::string(key, 12)});
  }
  // Cleared even when the end could not be written; otherwise later events on the table would
  // still be recorded as part of this one.
  SetSuperAuditRef(file, nullptr);
}
