// Recording order-header images column by column in opaud.m.
#include "src/audit/header_audit.h"

#include <algorithm>
#include <array>
#include <deque>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/appstate.h"
#include "platform/core/values/times.h"
#include "platform/core/run/user.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/status_kept.h"
#include "src/audit/audit_reason.h"
#include "src/audit/audit_sequence.h"
#include "src/audit/header_audit_columns.h"
#include "src/datafile/dictionary/column_values.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/outside_calls.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"

namespace {

constexpr int kSlots = 6;
constexpr int kHeaderLength = 1059;
constexpr int kExtensionLength = 74;
constexpr int kHeaderAuditNameWidth = 20;
constexpr int kTextValueWidth = 40;
constexpr int kDecimals = 6;

std::array<std::array<char, kHeaderLength>, kSlots> header_slots{};
std::array<std::array<char, kExtensionLength>, kSlots> extension_slots{};

// The slot of a kind, null for an unknown kind or a slot out of range.
char* slot_of(int kind, int slot) {
  if (slot < 0 || slot >= kSlots) return nullptr;
  if (kind == audit_kind_header) return header_slots[static_cast<std::size_t>(slot)].data();
  if (kind == audit_kind_ec_header) return extension_slots[static_cast<std::size_t>(slot)].data();
  return nullptr;
}

std::size_t length_of(int kind) { return kind == audit_kind_header ? kHeaderLength : kExtensionLength; }

const char* table_of(int kind) {
  if (kind == audit_kind_header) return "sop_order_header";
  if (kind == audit_kind_ec_header) return "sop_header_ec";
  return nullptr;
}

void header_audit_show(const char* key, const std::string& text) { datafile_tell(key, {text}); }

// The column's value from the new image into the audit row; false for a
// type that is not recorded.
bool put_value(opaud_rec& row, const DbColumn* column, const char* value) {
  switch (column->type) {
    case dbtype::text: {
      const auto width = static_cast<std::size_t>(std::min(column->length, kTextValueWidth));
      std::memcpy(row.text_value, value, strnlen(value, width));
      return true;
    }
    case dbtype::int32: std::memcpy(&row.int_value, value, sizeof row.int_value); return true;
    case dbtype::real: std::memcpy(&row.double_value, value, sizeof row.double_value); return true;
    case dbtype::day: std::memcpy(&row.day_value, value, sizeof row.day_value); return true;
    case dbtype::date_text: std::memcpy(row.date_text, value, strnlen(value, 8)); return true;
    default: return false;
  }
}

// A reason still to be asked for an audit row written inside the caller's
// transaction, with copies of the column's values.
struct PendingReason {
  AuditColumnEntry entry;
  opaudr_rec reason;
  opaud_rec audit_row;
  std::string old_value, new_value;  // empty: no old value
};

std::deque<PendingReason>& pending_reasons() {
  static std::deque<PendingReason> pending;
  return pending;
}

std::string value_copy(const DbColumn* column, const char* value) {
  if (value == nullptr) return {};
  std::string copy(value, static_cast<std::size_t>(std::max(column->length, 0)));
  copy.push_back('\0');
  return copy;
}

// Asks the reason of the audit row and writes its reason row.
void ask_reason(PendingReason& pending) {
  AskAuditReason(&pending.entry, &pending.reason, &pending.audit_row,
                 pending.old_value.empty() ? nullptr : pending.old_value.data(), pending.new_value.data());
  if (AWrite(FileHandle(opaudr_file, 2), &pending.reason, sizeof pending.reason, 0) < 0)
    header_audit_show("reason_write_failed", pending.reason.audit_seq);
}

// The transaction that wrote the audit row has ended: the reason is asked
// when the row was committed; a row rolled back with its document has none.
void ask_pending_reason(const char*, const std::vector<const char*>&) {
  if (pending_reasons().empty()) return;
  PendingReason pending = std::move(pending_reasons().front());
  pending_reasons().pop_front();
  StatusKept status;
  // The key as stored: the row's first 42 bytes, whatever they hold.
  char key[121] = {};
  std::memcpy(key, pending.audit_row.table_name, 42);
  opaud_rec stored{};
  const int read = ARead(FileHandle(opaud_file, 2), readmode::exact, key, 1, lockflag::none, &stored, sizeof stored);
  if (read >= 0) {
    ask_reason(pending);
  } else if (!dbstatus::no_row(read)) {
    header_audit_show("reason_write_failed", pending.reason.audit_seq);
  }
}

// Writes one audit row for the entry and, where the column asks for one,
// its reason row (asked after the caller's transaction when one is open).
void WriteHeaderAuditRow(const AuditColumnEntry* entry, const char* table_name, const char* image, char event,
                         const char* old_value, const char* new_value) {
  const DbColumn* column = entry->column;
  opaud_rec row{};
  if (!put_value(row, column, new_value)) return;
  char sequence[13] = {};
  if (!NextAuditSequence(sequence)) {
    header_audit_show("audit_sequence", "");
    return;
  }
  char key[43];
  std::snprintf(key, sizeof key, "%-*.*s%-*.*s%-*.*s", kHeaderAuditNameWidth, kHeaderAuditNameWidth, table_name, 10, 10, image, 12, 12,
                sequence);
  std::memcpy(row.table_name, key, 42);
  row.event[0] = event;
  std::snprintf(row.column_name, sizeof row.column_name, "%s", column->name.c_str());
  row.column_type = column->type;
  row.change_date = static_cast<std::int32_t>(datchk(Getsysdate()));
  row.change_time = systimn(eff_time(nullptr));
  std::snprintf(row.user, sizeof row.user, "%s", ch_getuser());
  std::snprintf(row.program, sizeof row.program, "%s", getprog());
  if (AWrite(FileHandle(opaud_file, 2), &row, sizeof row, 0) < 0) {
    header_audit_show("audit_write_failed", key);
    return;
  }
  const opaudd_rec& definition = entry->definition;
  if (definition.reason_type[strspn(definition.reason_type, " ")] == '\0') return;
  PendingReason pending{*entry, {}, row, value_copy(column, old_value), value_copy(column, new_value)};
  std::memcpy(pending.reason.audit_seq, sequence, sizeof pending.reason.audit_seq);
  std::snprintf(pending.reason.reason_type, sizeof pending.reason.reason_type, "%.3s", definition.reason_type);
  if (!dbi_in_transaction()) {
    ask_reason(pending);
    return;
  }
  // The operator is not kept waiting while the caller's document holds its
  // rows: the reason is asked once that transaction has ended.
  pending_reasons().push_back(std::move(pending));
  tell_after_transaction_list("", {}, ask_pending_reason);
}

void record(int kind, const void* old_image, const void* new_image, char event) {
  AuditHeaderColumns(table_of(kind), old_image, new_image, event);
}

}  // namespace

void AuditHeaderColumns(const char* table_name, const void* old_image, const void* new_image, char event) {
  LinkedList* list = AuditColumnList();
  if (list == nullptr) return;
  const auto* now = static_cast<const char*>(new_image);
  const auto* before = static_cast<const char*>(old_image);
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", kHeaderAuditNameWidth, kHeaderAuditNameWidth, table_name);
  const std::string wanted(key, kHeaderAuditNameWidth);
  AuditColumnEntry entry{};
  list_read(list, "D", 0, key, &entry);
  while (list_read(list, "N", 0, key, &entry) && std::memcmp(entry.definition.table_name, wanted.data(), kHeaderAuditNameWidth) == 0) {
    if (!AuditColumnWanted(&entry, event)) continue;
    const DbColumn* column = entry.column;
    const char* old_value = before ? before + column->offset : nullptr;
    if (event == 'A' && before && ColumnCompare(column, old_value, now + column->offset, kDecimals, 1) == 0)
      continue;
    WriteHeaderAuditRow(&entry, table_name, now, event, old_value, now + column->offset);
  }
}

void AuditHeaderBefore(int slot, int kind, const void* image) {
  StatusKept status;
  char* kept = slot_of(kind, slot);
  if (*Geterrcode() < 0 || kept == nullptr) return;
  std::memcpy(kept, image, length_of(kind));
}

void AuditHeaderCreate(int kind, const void* image) {
  StatusKept status;
  if (*Geterrcode() < 0 || table_of(kind) == nullptr) return;
  record(kind, nullptr, image, 'C');
}

void AuditHeaderAmend(int slot, int kind, const void* image) {
  StatusKept status;
  char* kept = slot_of(kind, slot);
  if (kept == nullptr) return;
  record(kind, kept, image, 'A');
  std::memcpy(kept, image, length_of(kind));
}

void AuditHeaderDelete(int slot, int kind) {
  StatusKept status;
  const char* kept = slot_of(kind, slot);
  if (kept == nullptr) return;
  record(kind, nullptr, kept, 'D');
}
