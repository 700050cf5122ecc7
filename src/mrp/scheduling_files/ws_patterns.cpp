// The pattern rows in either layout and the look-ups of pattern headers.
#include "src/mrp/scheduling_files/ws_patterns.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/scheduling_files/ws_detail_rows.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

// Reads, writes and looks up pattern rows through one set of calls, whether headers and details
// sit in two tables or share one. Each call checks the kind, takes its handle from wspatt_handle,
// and leaves the copying between record and combined row to ws_detail, guided by the part tables
// below. The outcome of a call is left in the shared error code, which wspatt_header_find reads
// back before it trusts a record. The look-up browses headers directly from a buffer big enough
// for either row, since a header has the same offsets in both.
constexpr int ws_pattern_key_bytes = 22;
// A detail's nine ints lie at 24 in its record and at 22 in the combined row.
constexpr int ws_pattern_detail_ints = offsetof(wspattd_rec, rest) - offsetof(wspattd_rec, first);

// Each part gives the offset in the record, the offset in the combined row and the byte count. A
// header is copied whole (82 bytes), so its second part is empty. A detail moves its 22 key bytes
// in place, then 36 bytes from 24 to 22, ending at 58 in the combined row. The order must match
// ws_pattern_index: header first, detail second.
constexpr ws_detail::kind ws_pattern_kinds[2] = {
    {'H', sizeof(wspatth_rec), {{0, 0, sizeof(wspatth_rec)}, {0, 0, 0}}},
    {'D',
     sizeof(wspattd_rec),
     {{0, 0, ws_pattern_key_bytes}, {offsetof(wspattd_rec, first), ws_pattern_key_bytes, ws_pattern_detail_ints}}},
};
// The kind letter is the first byte of the key, hence the offset 0.
constexpr ws_detail::group ws_pattern_group = {ws_pattern_kinds, 0, sizeof(wspatt_rec)};

bool ws_pattern_kind_ok(int kind) { return kind == ws_pattern_header_kind || kind == ws_pattern_detail_kind; }
// Turns kind 6 into 0 and kind 7 into 1. It checks nothing, so ws_pattern_kind_ok has to come
// first.
int ws_pattern_index(int kind) { return kind - ws_pattern_header_kind; }

// A kind outside the group: the separate layout names the read or write
// that failed; otherwise the handle that could not be chosen is named.
int ws_pattern_refuse(const char* separate_error) {
  // Unlock and delete pass no text, so they get the "FileType Error" popup in both layouts. The
  // call with -1 is made for that popup alone and its result is dropped.
  if (separate_error && !ws_combined_files())
    poplist(separate_error, nullptr);
  else
    wspatt_handle(-1);
  return ws_detail::done(dbstatus::error);
}

int ws_pattern_read_mode(int kind, int mode, char* key, int lock, void* record, ws_detail::check when, int refusal,
                         const char* error) {
  // The check stands before the handle and the index are worked out, so a wrong kind pops one
  // message and never indexes past the two entries of ws_pattern_kinds.
  if (!ws_pattern_kind_ok(kind)) return ws_pattern_refuse(error);
  return ws_detail::read(ws_pattern_group, ws_pattern_index(kind), wspatt_handle(kind), ws_combined_files(), mode, key,
                         lock, record, when, refusal);
}

int ws_pattern_store(int kind, const void* record, bool rewrite, int flag, const char* error) {
  if (!ws_pattern_kind_ok(kind)) return ws_pattern_refuse(error);
  return ws_detail::write(ws_pattern_group, ws_pattern_index(kind), wspatt_handle(kind), ws_combined_files(), record,
                          rewrite, flag);
}

// The key is declared one byte shorter than its 22-byte field: the 21 characters without the
// terminating zero.
const dictionary::Registration wspatth_definition({
    wspatth_file, "wspatth", "wspatth.m", "WSFILESDD", "Pattern headers", 'S', sizeof(wspatth_rec),
    {{"key", 1, 0, ws_pattern_key_bytes - 1}, DICTIONARY_FIELD("text", 1, wspatth_rec, text),
     DICTIONARY_FIELD("cycle", 4, wspatth_rec, cycle),
     DICTIONARY_FIELD("description", 1, wspatth_rec, description),
     DICTIONARY_FIELD("number", 4, wspatth_rec, number)},
    {{"wspatth_key", {"key"}, true}},
    {}});
const dictionary::Registration wspattd_definition({
    wspattd_file, "wspattd", "wspattd.m", "WSFILESDD", "Pattern details", 'S', sizeof(wspattd_rec),
    {{"key", 1, 0, ws_pattern_key_bytes - 1}, DICTIONARY_FIELD("first", 4, wspattd_rec, first),
     DICTIONARY_FIELD("group_a", 1, wspattd_rec, group_a), DICTIONARY_FIELD("group_b", 1, wspattd_rec, group_b),
     DICTIONARY_FIELD("rest", 1, wspattd_rec, rest)},
    {{"wspattd_key", {"key"}, true}},
    {}});
// The 86 bytes after the key are declared as one block because headers and details lay them out
// differently; the split by kind is made by ws_pattern_kinds.
const dictionary::Registration wspatt_definition({
    wspatt_file, "wspatt", "wspatt.m", "WSFILESDD", "Patterns (combined)", 'S', sizeof(wspatt_rec),
    {{"key", 1, 0, ws_pattern_key_bytes - 1}, {"fields", 1, ws_pattern_key_bytes, 108 - ws_pattern_key_bytes}},
    {{"wspatt_key", {"key"}, true}},
    {}});

// The look-up's columns over the browse buffer (a header at its own offsets
// in either layout).
void wspatt_code_column(char* text, char* row) {
  std::snprintf(text, BROWSE_TEXT_SIZE, "%c %-10.10s", row[1], row + 2);
}

void wspatt_date_column(char* text, char* row) {
  // The start date begins at 12, after the letter, the kind letter and the ten code characters.
  // Its six digits run straight into the three-digit number, with no separator between them.
  std::snprintf(text, BROWSE_TEXT_SIZE, "%s", datform(row + 12));
}

void ws_pattern_cycle_column(char* text, char* row) {
  int cycle = 0;
  // Copied out by bytes, because the row is a plain char buffer with no promise of int alignment.
  std::memcpy(&cycle, row + offsetof(wspatth_rec, cycle), sizeof cycle);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%8d", cycle);
}

}  // namespace

int wspatt_handle(int kind) {
  const bool combined = ws_combined_files();
  // In the combined layout headers and details use different instances of the same table, so the
  // two kinds do not share a handle request.
  if (kind == ws_pattern_header_kind) return combined ? FileHandle(wspatt_file, 2) : FileHandle(wspatth_file, 2);
  if (kind == ws_pattern_detail_kind) return combined ? FileHandle(wspatt_file, 4) : FileHandle(wspattd_file, 2);
  poplist("FileType Error", nullptr);
  return -1;
}

int wspatt_unlock(int kind) {
  if (!ws_pattern_kind_ok(kind)) return ws_pattern_refuse(nullptr);
  return ws_detail::done(dbi_unlock(wspatt_handle(kind), 0));
}

int wspatt_delete(int kind) {
  if (!ws_pattern_kind_ok(kind)) return ws_pattern_refuse(nullptr);
  // No key is passed, only the handle, so the row to delete has to be settled by an earlier call
  // on the same kind.
  return ws_detail::done(AErase(wspatt_handle(kind)));
}

int wspatt_read(int kind, char* key, int lock, void* record) {
  // The key itself names the kind, so its letter can be checked before the read; a key of the
  // other kind counts as a missing row.
  return ws_pattern_read_mode(kind, readmode::exact, key, lock, record, ws_detail::check::before, dbstatus::missing,
                              "ReadPA Error");
}

int wspatt_find(int kind, char* key) {
  return ws_pattern_read_mode(kind, readmode::exact, key, lockflag::none, nullptr, ws_detail::check::none, 0,
                              "ReadPA Error");
}

int wspatt_readnext(int kind, char* key, int lock, void* record) {
  // Which row comes next is known only after the read, so the letter is checked then. In the
  // combined table 'D' keys sort before 'H' keys: reading on past the last detail meets a header,
  // which is reported as the end of the file.
  return ws_pattern_read_mode(kind, readmode::next, key, lock, record, ws_detail::check::after, dbstatus::end_of_file,
                              "ReadNEXTPA Error");
}

int wspatt_findnext(int kind, char* key) {
  // No record is taken and no letter checked, so in the combined layout this may stop on a row of
  // the other kind.
  return ws_pattern_read_mode(kind, readmode::next, key, lockflag::none, nullptr, ws_detail::check::none, 0,
                              "ReadNEXTPA Error");
}

void wspatt_readprev(int kind, char* key, int lock, void* record) {
  // Nothing is returned; callers learn the outcome from the shared error code.
  ws_pattern_read_mode(kind, readmode::previous, key, lock, record, ws_detail::check::after, dbstatus::missing,
                       "ReadPREVPA Error");
}

int wspatt_write(int kind, const void* record) { return ws_pattern_store(kind, record, false, 1, "WritePA Error"); }

int wspatt_write_plain(int kind, const void* record) {
  return ws_pattern_store(kind, record, false, 0, "WritePA Error");
}

int wspatt_rewrite(int kind, const void* record) { return ws_pattern_store(kind, record, true, 1, "ReWritePA Error"); }

int wspatt_header_find(char kind_letter, const char* code, wspatth_rec* record) {
  char key[121];
  // Date and number zero give the lowest key of the code. For letter 'A' and code "P1" it is
  // "HAP1", eight blanks and nine zeros, so when no such row exists the next one read is the
  // earliest start date.
  std::snprintf(key, sizeof key, "H%c%-10.10s%06d%03d", kind_letter, code ? code : "", 0, 0);
  std::memcpy(record->key, key, sizeof record->key);
  if (!wspatt_read(ws_pattern_header_kind, key, lockflag::none, record))
    wspatt_readnext(ws_pattern_header_kind, key, lockflag::none, record);
  // This must come before the key comparison: the record was given the search key above, so after
  // a failed read it could still match and report a header that was not found.
  if (*Geterrcode() < 0) return 0;
  char wanted[11];
  // The step to the next row may land on another code. Comparing all ten padded characters rejects
  // it and also keeps "P1" from matching "P10".
  std::snprintf(wanted, sizeof wanted, "%-10.10s", code ? code : "");
  return record->key[0] == 'H' && record->key[1] == kind_letter && std::memcmp(record->key + 2, wanted, 10) == 0 ? -1
                                                                                                                 : 0;
}

int wspatt_pick(char kind_letter, const char* code, wspatth_rec* record) {
  // The buffer has the combined size of 108 bytes so that browse can fill it in either layout; the
  // 82-byte header occupies its front.
  wspatt_rec row{};
  std::memcpy(&row, record, sizeof *record);
  char start[121], low[121], high[121];
  // With no kind letter the range spans all letters, and a record that already holds a header key
  // starts the list at that key, without using the code.
  if (kind_letter == ' ' || kind_letter == '\0') {
    if (record->key[0] != 'H') std::snprintf(start, sizeof start, "H%c%-10.10s000000000", record->key[1], code);
    else std::snprintf(start, sizeof start, "%.22s", record->key);
    std::snprintf(low, sizeof low, "H %10s000000000", "");
    std::snprintf(high, sizeof high, "H%c%s999999000", GetHighCharVal(), HighChar(10));
  } else {
    std::snprintf(start, sizeof start, "H%c%-10.10s000000000", kind_letter, code);
    std::snprintf(low, sizeof low, "H%c%10s000000000", kind_letter, "");
    // The kind letter is fixed in both bounds, which keeps the list within one kind. The last
    // three digits are 000 because headers carry that number.
    std::snprintf(high, sizeof high, "H%c%s999999000", kind_letter, HighChar(10));
  }
  // Named strings keep the heading texts alive until browse has run, as BrFormat is given only
  // pointers to them.
  const std::string code_heading = fmsg("pattern_code", 0), date_heading = fmsg("start_date", 0),
                    cycle_heading = fmsg("cycle", 0), description_heading = fmsg("description", 0);
  BrFormat(1, code_heading.c_str(), 'S', 13, 0, nullptr, 0);
  brfmtfld(1, wspatt_code_column);
  BrFormat(2, date_heading.c_str(), 'S', 8, 0, nullptr, 0);
  brfmtfld(2, wspatt_date_column);
  BrFormat(3, cycle_heading.c_str(), 'S', 9, 0, nullptr, 0);
  brfmtfld(3, ws_pattern_cycle_column);
  // This column has no formatting function; it points into the row buffer itself, so browse must
  // be given that same buffer.
  BrFormat(4, description_heading.c_str(), 'S', 41, 0, row.bytes + offsetof(wspatth_rec, description), 0);
  brrange(low, high);
  const int bytes = ws_combined_files() ? sizeof(wspatt_rec) : sizeof(wspatth_rec);
  browse(4, wspatt_handle(ws_pattern_header_kind), start, 22, 1, row.bytes, bytes);
  // Leaving by any other key returns before the copy, so the caller's record stays as it was.
  if (*Getgotkey() != fkey::accept) return 0;
  std::memcpy(record, &row, sizeof *record);
  return 1;
}
