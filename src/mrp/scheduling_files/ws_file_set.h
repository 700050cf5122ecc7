// The works-scheduling tables that programs open by path (not through the
// file directory): one process-wide table of their paths and handles, and the
// blank works-order rows those programs start from.
#pragma once

#include <string>

#include "src/mrp/bmwod_table.h"
#include "src/release/works_order_header.h"

inline constexpr int ws_path_slots = 14;
inline constexpr int ws_path_slot_bytes = 64;
// A path is cut to this many bytes with its terminating zero.
inline constexpr int ws_path_bytes = 52;

// The slots by table. 3, 4 and 5 hold route tables that other programs open
// by a path of their own ('M', 'D' and 'T' kinds).
enum ws_path_slot : int {
  ws_slot_wswox = 0,
  ws_slot_wswop = 1,
  ws_slot_wspatt = 2,
  ws_slot_route_m = 3,
  ws_slot_route_d = 4,
  ws_slot_route_t = 5,
  ws_slot_wsroutx = 6,
  ws_slot_wsroutd = 7,
  ws_slot_wsrouth = 8,
  ws_slot_wsxref = 9,
  ws_slot_wswc = 10,
  ws_slot_wssk = 11,
  ws_slot_wsem = 12,
  ws_slot_wsmc = 13,
};

// The open handles, -1 while a table is closed. The count of tables open is
// kept by ws_file_count (ws_files_open), through which they are opened.
struct ws_path_table {
  char slots[ws_path_slots][ws_path_slot_bytes];
  int wspatt, wsroutx, wsroutd, wsrouth, wsxref, wswc, wssk, wsem, wsmc, wswox, wswop;
};

// The table of this process (all slots empty and handles -1 at the start).
ws_path_table& ws_paths();

// True when the works-scheduling details are kept in one combined table per
// group: neither the master database nor DA0459.
bool ws_combined_files();

// The works-scheduling directory (system key WSFILESDD).
std::string ws_files_dir();

// Builds every table's path under the directory, marks its handle closed and
// opens and closes each table once through ws_file_count, so that a table
// missing there shows at once (its status is left in the shared error code).
// The combined tables (wswox, wspatt, wsroutx) are set only in the combined
// layout; otherwise their slots and handles are left as they were. The int
// is not read.
void ws_file_set_paths(const char* directory, int unused);

// A blank works-order header (bmwoh_init) with its project extension zeroed.
void ws_wo_header_init(bmwoh_rec* header, bmwoh_xstruct* extension);

// The project extension of a works-order line (bmwodpr.m) in bytes.
inline constexpr int ws_wo_detail_extension_bytes = 88;
// A blank works-order line (bmwod_init) with its 88-byte extension zeroed.
void ws_wo_detail_init(bmwod_rec* detail, char* extension);

// The system key read into the destination once: while the done flag is 0
// sysdir.m is opened, the key read (an empty text when missing), the flag
// set to -1 and the table closed. The destination.
char* sysdir_key_once(const char* key_name, char* destination, int* done);
