// Reprice the lines of the standard orders: the current price of every
// non-comment line, its discount kept, margin, value and tax recomputed.
#include "src/cyclor/price_update.h"

#include <cstdio>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/reprice_price.h"
#include "src/cyclor/reprice_ranges.h"
#include "src/cyclor/reprice_rewrite.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/pricing/prices/price_tables.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

namespace {

// Reads copy the found key back: room for the longest key and its zero.
constexpr int key_buffer_size = 128;

struct reprice_handles {
  int header = -1;
  int line = -1;
  reprice_tables prices;
};

// A table that fails stops the run: no line is priced from a failed read.
// Lines rewritten before stay repriced (each one is whole).
[[noreturn]] void stop_reprice(const std::string& why) { aborterr(fmsg("reprice_stopped", why.c_str(), 0)); }

void price_update_stop_on_storage_failure() {
  if (const char* failure = dbi_storage_failure()) stop_reprice(failure);
}

std::string price_update_table_path(const char* directory, const char* table) {
  std::string path(directory);
  if (!path.empty() && path.back() != '/') path += '/';
  return path + table;
}

// Opens a table of the directory in the mode; -1 when it cannot be opened.
int price_update_open_table(const char* directory, const char* table, int mode) {
  int handle = -1;
  AOpen(price_update_table_path(directory, table).c_str(), nullptr, mode, &handle, 0, 0);
  return handle;
}

reprice_handles price_update_open_tables() {
  int sysdir = -1;
  AOpen(sysdir_path(), nullptr, 1, &sysdir, 0, 0);
  if (sysdir < 0) aborterr(fmsg("sysdir_not_opened", sysdir_path(), 0));
  char op_directory[32] = {}, st_directory[32] = {};
  t_rdsys(sysdir, "OPFILESDD", op_directory, lockflag::none, syskey_read);
  t_rdsys(sysdir, "STFILESDD", st_directory, lockflag::none, syskey_read);
  price_update_stop_on_storage_failure();  // a damaged sysdir.m, not tables of empty directories
  reprice_handles handles;
  handles.header = price_update_open_table(op_directory, ophead_table, 0);
  handles.line = price_update_open_table(op_directory, opdet_table, 1);
  if (handles.header < 0) aborterr(fmsg("reprice_open_failed", ophead_table, 0));
  if (handles.line < 0) aborterr(fmsg("reprice_open_failed", opdet_table, 0));
  handles.prices.service = price_update_open_table(op_directory, "opserv.m", 0);
  handles.prices.stock = price_update_open_table(st_directory, "stock.m", 0);
  // Without its price table every line would be priced from its stock or
  // service row.
  if (FileHandle(oplist_file_no, 1) < 0) stop_reprice(fmsg("price_table_not_opened", dbi_error_text(), 0));
  price_update_stop_on_storage_failure();
  return handles;
}

void show_count(int count) {
  char text[16];
  std::snprintf(text, sizeof text, "%6d", count);
  putfield("main", "updated", text, 0);
  scrflush(1);
}

// Places the header table so that the next read returns the start order.
void position_headers(int handle, const char* order_start) {
  char key[key_buffer_size] = {};
  std::snprintf(key, sizeof key, "%s", ophead_key(order_start).c_str());
  // Stepped back over an existing start order (there is none before the
  // table's first row); a table that fails stops the run.
  const int found = ARead(handle, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (found >= 0 && read_failed(ARead(handle, readmode::previous, key, 1, lockflag::none, nullptr, 0)))
    price_update_stop_on_storage_failure();
  if (read_failed(found)) price_update_stop_on_storage_failure();
}

// The plain reads of the walk (the template headers, their lines and
// prices) share one read transaction of each file: a run transaction that
// changes nothing itself. Each rewrite is a discrete change that commits at
// once and ends the shared reads of the lines' table alone, so no snapshot
// outlives this run's own change; the transaction is ended before any
// message waits for the operator, and begun again every run of templates,
// so that no snapshot is held across a wait or holds back the log's
// checkpoints (or another user's new prices) for long.
struct reprice_shared_reads {
  static constexpr int kTemplatesPerSnapshot = 64;
  bool open = false;
  int templates = 0;  // templates read since it began
  void begin() {
    open = dbi_beginx() == dbstatus::ok;  // not begun: read one by one
    templates = 0;
  }
  void end() {
    // It wrote nothing, so its end loses nothing: only a table that failed stops the run.
    if (open && dbi_commitx() < 0) price_update_stop_on_storage_failure();
    open = false;
  }
  void template_done() {
    if (++templates < kTemplatesPerSnapshot) return;
    end();
    begin();
  }
};

// Reprices one line; 1 when it was rewritten. A line whose price, as the
// walk read it, is current is left without another read; any other is read
// again with its lock and priced as it stands at its rewrite, so that a
// change another user made to it since the walk's reads began stays.
int reprice_line(int line_handle, const ophead_rec& header, const opdet_rec& seen, const reprice_tables& prices,
                 reprice_work& work, reprice_shared_reads& reads) {
  const double new_price = reprice_new_price(header, seen, prices);
  price_update_stop_on_storage_failure();
  if (new_price == seen.list_price) return 0;
  // The rewrite commits on its own, as the floor's does; its read with lock
  // ends the shared reads of the lines' table alone, whose next read sees it.
  // Nothing is held while a line another user holds is waited for.
  bool paused = false;
  const reprice_rewrite_result result = reprice_rewrite_line(line_handle, header, seen, new_price, prices, work, [&] {
    reads.end();
    paused = true;
  });
  price_update_stop_on_storage_failure();
  if (result == reprice_rewrite_result::held || result == reprice_rewrite_result::failed) {
    reads.end();  // nothing held while the message waits
    const std::string order_no = trimmed_right(row_text(header.order_no));
    const std::string lineno = std::to_string(opdet_lineno(seen));
    fpopmsg(result == reprice_rewrite_result::held ? "reprice_line_held" : "reprice_rewrite_failed",
            order_no.c_str(), lineno.c_str(), 0);
    paused = true;
  }
  if (paused) reads.begin();
  return result == reprice_rewrite_result::rewritten ? 1 : 0;
}

// Reprices the lines of one template; the number rewritten.
int reprice_order(const reprice_handles& handles, const ophead_rec& header, int counted, reprice_work& work,
                  reprice_shared_reads& reads) {
  const std::string order_no(row_text(header.order_no));
  char key[key_buffer_size] = {};
  std::snprintf(key, sizeof key, "%s", ophead_key(order_no).c_str());
  if (read_failed(ARead(handles.line, readmode::exact, key, 1, lockflag::none, nullptr, 0))) price_update_stop_on_storage_failure();
  int rewritten = 0;
  opdet_rec line{};
  while (ARead(handles.line, readmode::next, key, 1, lockflag::none, &line, int(opdet_size)) >= 0 &&
         opdet_of_order(line, order_no)) {
    if (opdet_comment(line)) continue;
    if (reprice_line(handles.line, header, line, handles.prices, work, reads)) show_count(counted + ++rewritten);
  }
  price_update_stop_on_storage_failure();
  return rewritten;
}

}  // namespace

void cyclor_price_update(const char*) {
  SysKeysHeld held_keys;  // the run's settings, read once
  reprice_work work;
  setapp("op", "cyclor_price_update", 10);
  blkscn();
  header("K7/1.0", "", "", "");
  reprice_handles handles = price_update_open_tables();
  *Geterrcode() = openform("main");

  reprice_ranges ranges;
  if (reprice_ranges_input(ranges) == fkey::abandon) finish(0);

  position_headers(handles.header, ranges.order_start);
  int count = 0;
  ophead_rec header{};
  char key[key_buffer_size] = {};
  reprice_shared_reads reads;
  reads.begin();
  while (ARead(handles.header, readmode::next, key, 1, lockflag::none, &header, int(ophead_size)) >= 0 &&
         !reprice_past_end(header, ranges)) {
    if (reprice_selected(header, ranges)) count += reprice_order(handles, header, count, work, reads);
    reads.template_done();
  }
  reads.end();
  price_update_stop_on_storage_failure();
  show_count(count);
  finish(0);
}
