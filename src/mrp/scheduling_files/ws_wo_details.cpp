// The works-order detail rows in either layout.
#include "src/mrp/scheduling_files/ws_wo_details.h"

#include <cstring>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/dbi.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

constexpr char ws_wo_letters[3] = {'D', 'M', 'T'};
constexpr int ws_wo_sizes[3] = {sizeof(wswoe_rec), sizeof(wswom_rec), sizeof(wswot_rec)};
constexpr int ws_wo_key_bytes = 20;
constexpr int ws_wo_fields_at = offsetof(wswox_rec, fields);

struct ws_wo_caller_handles {
  bool on = false;
  int kinds[3] = {-1, -1, -1};
  int combined = -1;
} ws_wo_callers;

bool ws_wo_kind_ok(int kind) { return kind >= 0 && kind <= 2; }

int ws_wo_done(int status) {
  *Geterrcode() = status;
  return status >= 0 ? 1 : 0;
}

// A combined row into the kind's record, only when the row is of that kind.
void ws_wo_from_combined(int kind, const wswox_rec& row, void* record) {
  if (row.key[ws_wo_kind_offset] != ws_wo_letters[kind]) return;
  char* out = static_cast<char*>(record);
  std::memcpy(out, row.key, ws_wo_key_bytes);
  std::memcpy(out + ws_wo_key_bytes, row.fields, static_cast<std::size_t>(ws_wo_sizes[kind] - ws_wo_key_bytes));
}

wswox_rec ws_wo_to_combined(int kind, const void* record) {
  wswox_rec row{};
  const char* in = static_cast<const char*>(record);
  std::memcpy(row.key, in, ws_wo_key_bytes);
  std::memcpy(row.fields, in + ws_wo_key_bytes, static_cast<std::size_t>(ws_wo_sizes[kind] - ws_wo_key_bytes));
  return row;
}

bool ws_wo_key_of_kind(int kind, const char* key) { return key[ws_wo_kind_offset] == ws_wo_letters[kind]; }

// When the combined layout checks the kind letter of the key: before the
// read (refused with -2), after it (the found key, refused with the status
// given), or not at all (the find forms).
enum class ws_wo_check { before, after, none };

// Reads in the mode; in the combined layout checks the kind and converts
// what was read.
int ws_wo_read_mode(int kind, int mode, char* key, int lock, void* record, ws_wo_check check, int refusal) {
  if (!ws_wo_kind_ok(kind)) return ws_wo_done(wswo_handle(kind));
  const int handle = wswo_handle(kind);
  if (!ws_combined_files()) {
    char scratch[sizeof(wswox_rec)];
    return ws_wo_done(ARead(handle, mode, key, 1, lock, record ? record : scratch, ws_wo_sizes[kind]));
  }
  if (check == ws_wo_check::before && !ws_wo_key_of_kind(kind, key)) return ws_wo_done(dbstatus::missing);
  wswox_rec row{};
  const int status = ARead(handle, mode, key, 1, lock, &row, sizeof row);
  if (status < 0) return ws_wo_done(status);
  if (check == ws_wo_check::after && !ws_wo_key_of_kind(kind, key)) return ws_wo_done(refusal);
  if (record) ws_wo_from_combined(kind, row, record);
  return ws_wo_done(status);
}

const dictionary::Registration wswoe_definition({
    wswoe_file, "wswoe", "wswoe.m", "WSFILESDD", "Works-order detail texts", 'S', sizeof(wswoe_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, wswoe_rec, key), DICTIONARY_FIELD_CHARS("text", 1, wswoe_rec, text)},
    {{"wswoe_key", {"key"}, true}},
    {}});
const dictionary::Registration wswom_definition({
    wswom_file, "wswom", "wswom.m", "WSFILESDD", "Works-order detail materials", 'S', sizeof(wswom_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, wswom_rec, key), DICTIONARY_FIELD_CHARS("text", 1, wswom_rec, text),
     DICTIONARY_FIELD("first_amount", 5, wswom_rec, first_amount, 4),
     DICTIONARY_FIELD("second_amount", 5, wswom_rec, second_amount, 4),
     DICTIONARY_FIELD_CHARS("description", 1, wswom_rec, description),
     DICTIONARY_FIELD_CHARS("code", 1, wswom_rec, code), DICTIONARY_FIELD("number", 4, wswom_rec, number)},
    {{"wswom_key", {"key"}, true}},
    {}});
const dictionary::Registration wswot_definition({
    wswot_file, "wswot", "wswot.m", "WSFILESDD", "Works-order detail tools", 'S', sizeof(wswot_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, wswot_rec, key), DICTIONARY_FIELD_CHARS("text", 1, wswot_rec, text),
     DICTIONARY_FIELD("first_amount", 5, wswot_rec, first_amount, 4),
     DICTIONARY_FIELD("second_amount", 5, wswot_rec, second_amount, 4),
     DICTIONARY_FIELD_CHARS("description", 1, wswot_rec, description),
     DICTIONARY_FIELD_CHARS("code", 1, wswot_rec, code), DICTIONARY_FIELD("number", 4, wswot_rec, number)},
    {{"wswot_key", {"key"}, true}},
    {}});
const dictionary::Registration wswox_definition({
    wswox_file, "wswox", "wswox.m", "WSFILESDD", "Works-order details (combined)", 'S', sizeof(wswox_rec),
    {DICTIONARY_FIELD_CHARS("key", 1, wswox_rec, key), DICTIONARY_FIELD("zero", 1, wswox_rec, zero),
     DICTIONARY_FIELD("fields", 1, wswox_rec, fields)},
    {{"wswox_key", {"key"}, true}},
    {}});

}  // namespace

int wswo_handle(int kind) {
  if (!ws_wo_kind_ok(kind)) {
    poplist("FileType Error", nullptr);
    return -1;
  }
  const bool combined = ws_combined_files();
  if (ws_wo_callers.on) return combined ? ws_wo_callers.combined : ws_wo_callers.kinds[kind];
  return combined ? FileHandle(wswox_file, 2) : FileHandle(wswoe_file + kind, 2);
}

int wswoe_handle() { return wswo_handle(0); }

void wswo_use_handles(int handle_d, int handle_m, int handle_t, int handle_combined) {
  ws_wo_callers = {true, {handle_d, handle_m, handle_t}, handle_combined};
}

void wswo_own_handles() { ws_wo_callers.on = false; }

int wswo_open() {
  if (ws_combined_files()) return FileHandle(wswox_file, 2);
  FileHandle(wswoe_file, 2);
  FileHandle(wswot_file, 2);
  return FileHandle(wswom_file, 2);
}

int wswo_unlock(int kind) {
  if (!ws_wo_kind_ok(kind)) return ws_wo_done(wswo_handle(kind));
  return ws_wo_done(dbi_unlock(wswo_handle(kind), 0));
}

int wswo_delete(int kind) {
  if (!ws_wo_kind_ok(kind)) return ws_wo_done(wswo_handle(kind));
  return ws_wo_done(AErase(wswo_handle(kind)));
}

int wswo_read(int kind, char* key, int lock, void* record) {
  return ws_wo_read_mode(kind, readmode::exact, key, lock, record, ws_wo_check::before, dbstatus::missing);
}

int wswo_find(int kind, char* key) {
  return ws_wo_read_mode(kind, readmode::exact, key, lockflag::none, nullptr, ws_wo_check::none, 0);
}

int wswo_readnext(int kind, char* key, int lock, void* record) {
  return ws_wo_read_mode(kind, readmode::next, key, lock, record, ws_wo_check::after, dbstatus::end_of_file);
}

int wswo_findnext(int kind, char* key) {
  return ws_wo_read_mode(kind, readmode::next, key, lockflag::none, nullptr, ws_wo_check::none, 0);
}

void wswo_readprev(int kind, char* key, int lock, void* record) {
  ws_wo_read_mode(kind, readmode::previous, key, lock, record, ws_wo_check::after, dbstatus::missing);
}

int wswo_write(int kind, const void* record) {
  if (!ws_wo_kind_ok(kind)) return ws_wo_done(wswo_handle(kind));
  const int handle = wswo_handle(kind);
  if (!ws_combined_files()) return ws_wo_done(AWrite(handle, record, ws_wo_sizes[kind], 1));
  const wswox_rec row = ws_wo_to_combined(kind, record);
  return ws_wo_done(AWrite(handle, &row, sizeof row, 1));
}

int wswo_rewrite(int kind, const void* record) {
  if (!ws_wo_kind_ok(kind)) return ws_wo_done(wswo_handle(kind));
  const int handle = wswo_handle(kind);
  if (!ws_combined_files()) return ws_wo_done(ARewrite(handle, record, ws_wo_sizes[kind], 1));
  const wswox_rec row = ws_wo_to_combined(kind, record);
  return ws_wo_done(ARewrite(handle, &row, sizeof row, 1));
}
