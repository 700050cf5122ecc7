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
#include "src/mrp/scheduling_files/ws_detail_rows.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

// Keeps the three kinds of works-order detail row behind one set of routines, whether they live in
// three tables or in one combined table. Each operation first asks wswo_handle for the table
// handle, which depends on the layout and on whether the caller has lent its own handles, then
// passes it with the kind's field map to the ws_detail routines. The lent handles are file-wide
// state, so a switch to them holds for every later call until wswo_own_handles. Unlock and delete
// are given a handle but no key.
constexpr int ws_wo_key_bytes = 20;
constexpr int ws_wo_fields_at = offsetof(wswox_rec, fields);

// The kinds' fields follow the key in the combined row after six zero bytes.
constexpr ws_detail::kind ws_wo_kind(char letter, int bytes) {
  // The second span moves the fields from offset 20 of the kind's own record to offset 26 of the
  // combined row. For 'D' that is 72 - 20 = 52 bytes, for 'M' 116 - 20 = 96, which fills the
  // fields area exactly, and for 'T' 84.
  return {letter, bytes, {{0, 0, ws_wo_key_bytes}, {ws_wo_key_bytes, ws_wo_fields_at, bytes - ws_wo_key_bytes}}};
}
// The position in this array is the kind number callers pass, and it must run in the same order as
// the table numbers, since wswo_handle adds the kind to wswoe_file.
constexpr ws_detail::kind ws_wo_kinds[3] = {ws_wo_kind('D', sizeof(wswoe_rec)), ws_wo_kind('M', sizeof(wswom_rec)),
                                            ws_wo_kind('T', sizeof(wswot_rec))};
constexpr ws_detail::group ws_wo_group = {ws_wo_kinds, ws_wo_kind_offset, sizeof(wswox_rec)};

// The handles lent by a caller, indexed by kind. They count only while on is set; switching back
// leaves the old numbers in place, unread.
struct ws_wo_caller_handles {
  bool on = false;
  int kinds[3] = {-1, -1, -1};
  int combined = -1;
} ws_wo_callers;

// Guards the indexing of the three-element arrays and the table number arithmetic, so it has to
// come before either.
bool ws_wo_kind_ok(int kind) { return kind >= 0 && kind <= 2; }

int ws_wo_read_mode(int kind, int mode, char* key, int lock, void* record, ws_detail::check when, int refusal) {
  // The handle is fetched before the kind is tested so that a wrong kind shows its popup once,
  // inside wswo_handle; the -1 it returns then goes to done as the status.
  const int handle = wswo_handle(kind);
  if (!ws_wo_kind_ok(kind)) return ws_detail::done(handle);
  return ws_detail::read(ws_wo_group, kind, handle, ws_combined_files(), mode, key, lock, record, when, refusal);
}

int ws_wo_store(int kind, const void* record, bool rewrite) {
  const int handle = wswo_handle(kind);
  if (!ws_wo_kind_ok(kind)) return ws_detail::done(handle);
  return ws_detail::write(ws_wo_group, kind, handle, ws_combined_files(), record, rewrite, 1);
}

// The key column covers 18 of the 20 key bytes, so the last two take no part in the index.
const dictionary::Registration wswoe_definition({
    wswoe_file, "wswoe", "wswoe.m", "WSFILESDD", "Works-order detail texts", 'S', sizeof(wswoe_rec),
    {{"key", 1, 0, ws_wo_key_chars}, DICTIONARY_FIELD("text", 1, wswoe_rec, text)},
    {{"wswoe_key", {"key"}, true}},
    {}});
const dictionary::Registration wswom_definition({
    wswom_file, "wswom", "wswom.m", "WSFILESDD", "Works-order detail materials", 'S', sizeof(wswom_rec),
    {{"key", 1, 0, ws_wo_key_chars}, DICTIONARY_FIELD("text", 1, wswom_rec, text),
     DICTIONARY_FIELD("first_amount", 5, wswom_rec, first_amount, 4),
     DICTIONARY_FIELD("second_amount", 5, wswom_rec, second_amount, 4),
     DICTIONARY_FIELD("description", 1, wswom_rec, description),
     DICTIONARY_FIELD("code", 1, wswom_rec, code), DICTIONARY_FIELD("number", 4, wswom_rec, number)},
    {{"wswom_key", {"key"}, true}},
    {}});
const dictionary::Registration wswot_definition({
    wswot_file, "wswot", "wswot.m", "WSFILESDD", "Works-order detail tools", 'S', sizeof(wswot_rec),
    {{"key", 1, 0, ws_wo_key_chars}, DICTIONARY_FIELD("text", 1, wswot_rec, text),
     DICTIONARY_FIELD("first_amount", 5, wswot_rec, first_amount, 4),
     DICTIONARY_FIELD("second_amount", 5, wswot_rec, second_amount, 4),
     DICTIONARY_FIELD("description", 1, wswot_rec, description),
     DICTIONARY_FIELD("code", 1, wswot_rec, code), DICTIONARY_FIELD("number", 4, wswot_rec, number)},
    {{"wswot_key", {"key"}, true}},
    {}});
// The fields area is declared as one block of characters because its meaning changes with the
// row's kind letter.
const dictionary::Registration wswox_definition({
    wswox_file, "wswox", "wswox.m", "WSFILESDD", "Works-order details (combined)", 'S', sizeof(wswox_rec),
    {{"key", 1, 0, ws_wo_key_chars}, DICTIONARY_FIELD("zero", 1, wswox_rec, zero),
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
  // Lent handles win over the file's own, and FileHandle is then not called.
  if (ws_wo_callers.on) return combined ? ws_wo_callers.combined : ws_wo_callers.kinds[kind];
  // Relies on the kind tables having consecutive numbers: kind 2 gives 491 + 2 = 493, wswot_file.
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

int wswox_open_company(const char* company) { return CompanyFileOpen(company, wswox_file, 2, 1); }

// Closes the same instance 2 that wswo_open uses for the combined table.
int wswox_close() { return FileClose(wswox_file, 2); }

int wswo_unlock(int kind) {
  const int handle = wswo_handle(kind);
  return ws_detail::done(ws_wo_kind_ok(kind) ? dbi_unlock(handle, 0) : handle);
}

int wswo_delete(int kind) {
  const int handle = wswo_handle(kind);
  return ws_detail::done(ws_wo_kind_ok(kind) ? AErase(handle) : handle);
}

int wswo_read(int kind, char* key, int lock, void* record) {
  return ws_wo_read_mode(kind, readmode::exact, key, lock, record, ws_detail::check::before, dbstatus::missing);
}

int wswo_find(int kind, char* key) {
  // The key holds the kind letter itself, so an exact match needs no separate kind check.
  return ws_wo_read_mode(kind, readmode::exact, key, lockflag::none, nullptr, ws_detail::check::none, 0);
}

int wswo_readnext(int kind, char* key, int lock, void* record) {
  // The kind can be checked only once the next row is known. In the combined table the letter
  // sorts before the line number, so after an operation's last 'D' line may come its first 'M'
  // line, which is reported as end of file.
  return ws_wo_read_mode(kind, readmode::next, key, lock, record, ws_detail::check::after, dbstatus::end_of_file);
}

int wswo_findnext(int kind, char* key) {
  return ws_wo_read_mode(kind, readmode::next, key, lockflag::none, nullptr, ws_detail::check::none, 0);
}

void wswo_readprev(int kind, char* key, int lock, void* record) {
  // The outcome is not returned, so the caller has to look at the shared error code.
  ws_wo_read_mode(kind, readmode::previous, key, lock, record, ws_detail::check::after, dbstatus::missing);
}

int wswo_write(int kind, const void* record) { return ws_wo_store(kind, record, false); }

int wswo_rewrite(int kind, const void* record) { return ws_wo_store(kind, record, true); }
