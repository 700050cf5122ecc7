// The route detail rows in either layout, master and alternative routes.
#include "src/mrp/scheduling_files/ws_route_details.h"

#include <cstdio>
#include <string>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/mrp/scheduling_files/ws_detail_rows.h"
#include "src/mrp/scheduling_files/ws_file_set.h"

namespace {

// Keeps the extra lines, materials and tools of routes behind one set of calls, whichever tables
// hold them. Each call checks the kind, gets a handle from wsrout_handle and passes the work to
// ws_detail, which uses the part tables below to convert between record and combined row. The
// choice of table depends on the layout, on a process-wide switch for alternative routes and on
// paths in the works-scheduling path table. A table with a path of its own has to be opened
// through wsrout_path_file before rows are read from it.
constexpr int ws_route_fields_at = offsetof(wsroutx_rec, fields);

// The key keeps its place and everything after it moves from 32 to 38, past the six zero bytes.
// That is 52 bytes for 'D', 72 for 'M' and 60 for 'T'; the materials fill the combined row
// exactly, 38 + 72 = 110.
constexpr ws_detail::kind ws_route_kind(char letter, int bytes) {
  return {letter,
          bytes,
          {{0, 0, ws_route_key_bytes}, {ws_route_key_bytes, ws_route_fields_at, bytes - ws_route_key_bytes}}};
}
// The kind number is used directly as the index, so the order must stay 'D', 'M', 'T', as in
// ws_route_path_slots and in the table numbers.
constexpr ws_detail::kind ws_route_kinds[3] = {ws_route_kind('D', sizeof(wsroute_rec)),
                                               ws_route_kind('M', sizeof(wsroutm_rec)),
                                               ws_route_kind('T', sizeof(wsroutt_rec))};
constexpr ws_detail::group ws_route_group = {ws_route_kinds, ws_route_kind_offset, sizeof(wsroutx_rec)};

// The path-table slot of each kind's own-path table.
constexpr int ws_route_path_slots[3] = {ws_slot_route_d, ws_slot_route_m, ws_slot_route_t};

// Shared by all callers in the process: it stays on until wsrout_use_standard is called, and
// affects every kind.
bool ws_route_alternative = false;
// Handles of the tables opened by path, indexed by kind and -1 while closed. They are kept here
// because ws_path_table has no handle for these three slots.
int ws_route_path_handles[3] = {-1, -1, -1};

bool ws_route_kind_ok(int kind) { return kind >= 0 && kind <= 2; }

int ws_route_read_mode(int kind, int mode, char* key, int lock, void* record, ws_detail::check when, int refusal) {
  // wsrout_handle cannot do this check: in the combined layout it gives a handle for any number,
  // and the kind would then index ws_route_kinds out of range.
  if (!ws_route_kind_ok(kind)) return ws_detail::done(dbstatus::error);
  return ws_detail::read(ws_route_group, kind, wsrout_handle(kind), ws_combined_files(), mode, key, lock, record,
                         when, refusal);
}

int ws_route_store(int kind, const void* record, bool rewrite) {
  if (!ws_route_kind_ok(kind)) return ws_detail::done(dbstatus::error);
  return ws_detail::write(ws_route_group, kind, wsrout_handle(kind), ws_combined_files(), record, rewrite, 1);
}

// One builder serves the standard and the alternative table, as both hold the same record. The
// index name is made from the table's name, for example wsaltre_key.
dictionary::TableDefinition ws_route_text_definition(int file, const char* name, const char* file_name,
                                                     const char* title) {
  return {file, name, file_name, "WSFILESDD", title, 'S', sizeof(wsroute_rec),
          {{"key", 1, 0, ws_route_key_chars}, DICTIONARY_FIELD("text", 1, wsroute_rec, text)},
          {{std::string(name) + "_key", {"key"}, true}},
          {}};
}

dictionary::TableDefinition ws_route_material_definition(int file, const char* name, const char* file_name,
                                                         const char* title) {
  return {file, name, file_name, "WSFILESDD", title, 'S', sizeof(wsroutm_rec),
          {{"key", 1, 0, ws_route_key_chars}, DICTIONARY_FIELD("item", 1, wsroutm_rec, item),
           DICTIONARY_FIELD("first_quantity", 5, wsroutm_rec, first_quantity, 4),
           DICTIONARY_FIELD("second_quantity", 5, wsroutm_rec, second_quantity, 4),
           DICTIONARY_FIELD("text", 1, wsroutm_rec, text)},
          {{std::string(name) + "_key", {"key"}, true}},
          {}};
}

dictionary::TableDefinition ws_route_tool_definition(int file, const char* name, const char* file_name,
                                                     const char* title) {
  return {file, name, file_name, "WSFILESDD", title, 'S', sizeof(wsroutt_rec),
          {{"key", 1, 0, ws_route_key_chars}, DICTIONARY_FIELD("tool", 1, wsroutt_rec, tool),
           DICTIONARY_FIELD("first_quantity", 5, wsroutt_rec, first_quantity, 4),
           DICTIONARY_FIELD("second_quantity", 5, wsroutt_rec, second_quantity, 4),
           DICTIONARY_FIELD("text", 1, wsroutt_rec, text)},
          {{std::string(name) + "_key", {"key"}, true}},
          {}};
}

const dictionary::Registration wsroute_definition(
    ws_route_text_definition(wsroute_file, "wsroute", "wsroute.m", "Route detail texts"));
const dictionary::Registration wsroutm_definition(
    ws_route_material_definition(wsroutm_file, "wsroutm", "wsroutm.m", "Route detail materials"));
const dictionary::Registration wsroutt_definition(
    ws_route_tool_definition(wsroutt_file, "wsroutt", "wsroutt.m", "Route detail tools"));
// The alternative tables must keep consecutive numbers in the order of the kinds, because
// wsrout_handle adds the kind to the first of them.
const dictionary::Registration wsaltre_definition(
    ws_route_text_definition(wsaltre_file, "wsaltre", "wsaltre.m", "Alternative route detail texts"));
const dictionary::Registration wsaltrm_definition(
    ws_route_material_definition(wsaltrm_file, "wsaltrm", "wsaltrm.m", "Alternative route detail materials"));
const dictionary::Registration wsaltrt_definition(
    ws_route_tool_definition(wsaltrt_file, "wsaltrt", "wsaltrt.m", "Alternative route detail tools"));
const dictionary::Registration wsroutx_definition({
    wsroutx_file, "wsroutx", "wsroutx.m", "WSFILESDD", "Route details (combined)", 'S', sizeof(wsroutx_rec),
    {{"key", 1, 0, ws_route_key_chars}, DICTIONARY_FIELD("zero", 1, wsroutx_rec, zero),
     DICTIONARY_FIELD("fields", 1, wsroutx_rec, fields)},
    {{"wsroutx_key", {"key"}, true}},
    {}});

}  // namespace

void ws_route_detail_key(char* key, const char* route_key, int sequence, char letter, int line) {
  std::snprintf(key, ws_route_key_bytes, "%-22.22s%04u%c%03u", route_key, static_cast<unsigned>(sequence) % 10000u,
                letter, static_cast<unsigned>(line) % 1000u);
}

int wsrout_handle(int kind) {
  // Comes first, so in the combined layout neither the kind nor the alternative switch has any
  // effect on the handle.
  if (ws_combined_files()) return FileHandle(wsroutx_file, 2);
  if (ws_route_alternative) {
    // Kind 1, for example, gives 443 + 1 = 444, the alternative materials.
    if (ws_route_kind_ok(kind)) return FileHandle(wsaltre_file + kind, 2);
    poplist("FileType Error", nullptr);
    return 0;
  }
  if (!ws_route_kind_ok(kind)) return 0;
  // Action 0 only asks for the handle. If the slot has a path but the table was not opened with
  // action 1, the answer is -1 and the standard table is not used instead.
  if (UsingDA1046() && !blank(ws_paths().slots[ws_route_path_slots[kind]])) return wsrout_path_file(kind, 0, 0);
  return FileHandle(wsroute_file + kind, 2);
}

int wsroute_handle() { return wsrout_handle(0); }

void wsrout_use_alternative() { ws_route_alternative = true; }

void wsrout_use_standard() { ws_route_alternative = false; }

int wsrout_open() {
  // The first two results are dropped, so the caller sees the handle of the tools alone.
  wsrout_handle(0);
  wsrout_handle(1);
  return wsrout_handle(2);
}

int wsrout_path_file(int kind, int action, int open_mode) {
  // Ends the run, so the indexing below is reached only with a kind from 0 to 2.
  if (!ws_route_kind_ok(kind)) aborterr(fmsg("bad_file_type", 0));
  // A reference, so that opening and closing change the stored handle that later calls of
  // wsrout_handle return.
  int& handle = ws_route_path_handles[kind];
  if (action == 1) {
    AOpen(ws_paths().slots[ws_route_path_slots[kind]], nullptr, open_mode, &handle, 0, 0);
  } else if (action == 2) {
    // Only an open table is closed, and the status goes to the shared error code. For a table
    // already closed that code is left untouched.
    if (handle >= 0) *Geterrcode() = dbi_close(handle, 0);
    handle = -1;
  }
  return handle;
}

int wsrout_unlock(int kind) {
  // The kind is tested first, so for a wrong one no handle is requested and no popup appears.
  return ws_detail::done(ws_route_kind_ok(kind) ? dbi_unlock(wsrout_handle(kind), 0) : dbstatus::error);
}

int wsrout_delete(int kind) {
  return ws_detail::done(ws_route_kind_ok(kind) ? AErase(wsrout_handle(kind)) : dbstatus::error);
}

int wsrout_read(int kind, char* key, int lock, void* record) {
  return ws_route_read_mode(kind, readmode::exact, key, lock, record, ws_detail::check::before, dbstatus::missing);
}

int wsrout_find(int kind, char* key) {
  return ws_route_read_mode(kind, readmode::exact, key, lockflag::none, nullptr, ws_detail::check::none, 0);
}

int wsrout_readnext(int kind, char* key, int lock, void* record) {
  // In the combined table the row after an operation's last material may be a tool or the next
  // operation's text, and that ends the reading. In a separate table the next row is simply the
  // next operation's material, so callers that want one operation must compare the first 27 key
  // characters themselves.
  return ws_route_read_mode(kind, readmode::next, key, lock, record, ws_detail::check::after, dbstatus::end_of_file);
}

int wsrout_findnext(int kind, char* key) {
  // Without a letter check, in the combined layout this can stop on a row of another kind.
  return ws_route_read_mode(kind, readmode::next, key, lockflag::none, nullptr, ws_detail::check::none, 0);
}

void wsrout_readprev(int kind, char* key, int lock, void* record) {
  ws_route_read_mode(kind, readmode::previous, key, lock, record, ws_detail::check::after, dbstatus::missing);
}

// There is no key argument: the record carries its key in its first 32 bytes, so it must be filled
// in before the call.
int wsrout_write(int kind, const void* record) { return ws_route_store(kind, record, false); }

int wsrout_rewrite(int kind, const void* record) { return ws_route_store(kind, record, true); }
