// The line pass of the release of a stopped order.
#include "src/release/release_lines.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/discounts/bundles/bundle_explode.h"
#include "src/datafile/access/row_wait.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/datafile/access/document_failure.h"
#include "src/orderlines/row_status.h"
#include "src/release/stock_record_lock.h"
#include "src/release/transport/order_line_walk.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/stock/updates/free_stock.h"
#include "platform/globals/status.h"

namespace {

// Takes a stopped order's lines through release inside the caller's transaction. L2000 clears the
// figures, turns forward bundle lines into back-ordered ones when converting, then lists the lines
// again and passes each to release_line, which allocates, back-orders or skips it by type and
// status. The helpers share the release_context, where short lines, order value and the
// part-release flag build up. An ordinary stock line is locked before its stock row and rewritten
// after it. Failures go through document_failed, and the loops stop once dbi_failedx reports a
// failed transaction.
constexpr int line_instance = 2;
constexpr int opdetp_file = 180;  // the line's part-release column
// Mode bits for bundle_allocate: an attended release passes 256, an unattended one 256 + 8192 =
// 8448.
constexpr std::uint32_t release_mode = 256;
constexpr std::uint32_t unattended_mode = 8192;

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The stock row of the line's warehouse and product under the release's lock
// rules: false when another user keeps it.
bool lock_stock(release_context* release, const opdet_rec& line, stock_rec* stock) {
  // Lets go of a row still held on this handle before another is locked. lock_stock_record answers
  // -1 for a locked row and 0 when it gave up, so 0 becomes false here.
  dbi_unlock(release->stock_handle, 0);
  return lock_stock_record(release->stock_handle, stock_key(line.warehouse, line.product).c_str(), stock,
                           release->interact) == -1;
}

bool put_stock(release_context* release, const stock_rec& stock) {
  // ARewrite succeeds with 0 or more, whereas FileRewrite in put_line succeeds with anything but
  // 0. In both helpers the lock is dropped whether or not the rewrite worked.
  const bool rewritten = ARewrite(release->stock_handle, &stock, sizeof stock, 0) >= 0;
  dbi_unlock(release->stock_handle, 0);
  return rewritten ||
         document_failed("stock row " + trimmed_right(stock_key(stock.warehouse, stock.product)) + " could not be rewritten");
}

// ext is filled in part-release mode alone and otherwise stays zeroed. After a successful read the
// line remains locked until the caller unlocks or rewrites it.
struct LineRead {
  opdet_rec line{};
  opdet_xstruct ext{};
};

// The line of the key read with lock (with its part-release column in
// part-release mode), waited for while another user holds it; false when it
// is not there, or could not be had (the order's transaction failed).
bool lines_read_line(const release_context& release, const std::string& key_text, LineRead* read) {
  // A null interact counts as an operator being present; a text starting with 'n' means nobody is
  // there to be told of the wait.
  const bool operator_present = !(release.interact && release.interact[0] == 'n');
  const int status =
      read_while_held({"record_locked", trimmed_right(key_text), "order line " + key_text, operator_present}, [&] {
        // Filled afresh for each try, so a retry starts from the full key whatever the last read
        // did to the buffer.
        char key[121];
        std::snprintf(key, sizeof key, "%s", key_text.c_str());
        if (release.part_release_mode) FXSelect(opdet_file, opdetp_file);
        (void)FileReadx(opdet_file, line_instance, -1, "D", 1, key, 1, &read->line,
                        release.part_release_mode ? &read->ext : nullptr, 0, 0,
                        release.part_release_mode ? sizeof read->ext : 0);  // the status code tells
        return *Geterrcode();
      });
  if (status >= 0) return true;
  // A line that has gone is no failure: the callers skip it and the transaction goes on.
  return dbstatus::no_row(status) ? false : document_failed("order line " + key_text + " could not be read");
}

bool put_line(const opdet_rec& line) {
  const bool rewritten = FileRewrite(opdet_file, line_instance, &line) != 0;
  FileUnlock(opdet_file, line_instance);
  return rewritten || document_failed("order line " + std::string(line.order_no, opdet_key_length) + " could not be rewritten");
}

// One qualifying line is enough for the whole order, and nothing clears the flag before the next
// L2000. The operator's answer is tested as a small 'y', the column as a capital 'Y'.
void note_part_release(release_context* release, const opdet_xstruct& ext) {
  if (release->part_release_mode && release->partial == 'y' && ext.partial_release[0] == 'Y')
    release->may_part_release = true;
}

// Forward bundle lines and bundle components become back-ordered lines.
void convert_bundle_lines(release_context* release, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    LineRead read;
    if (dbi_failedx()) return;
    if (!lines_read_line(*release, key, &read)) continue;
    opdet_rec& line = read.line;
    const bool component = !blank_text(line.bundle_link, static_cast<int>(sizeof line.bundle_link));
    stock_rec stock{};
    // The stock lock is the last operand, so it is tried for bundle lines and stock components
    // alone. If it cannot be had, the line is left as it was.
    if (!(upper(line.line_type[0]) == 'B' || (line.line_type[0] == opdet_line_type::stock && component)) ||
        !lock_stock(release, line, &stock)) {
      FileUnlock(opdet_file, line_instance);
      continue;
    }
    set_row_text(line.order_line_status, "B");
    // A bundle line without a link of its own changes status alone. A component also moves its
    // open quantity: ordered 10 with 4 allocated takes 6 off the forward orders and adds 6 to the
    // back orders.
    if (component) {
      const double outstanding = vemoround(line.qty_ordered - line.qty_allocated, release->qty_decimals, 0);
      stock.back_order_qty += outstanding;
      stock.forward_order_qty -= outstanding;
    }
    if (!put_stock(release, stock) || !put_line(line)) return;
  }
}

// The free stock of the row, with the reservations read again when in use.
double free_of(const release_context& release, const stock_rec& stock) {
  return vemoround(stock_row_free_now(stock), release.qty_decimals, 0);
}

// A bundle line: its components are allocated or back-ordered by the bundle
// allocation; those left short count.
void release_bundle(release_context* release, const std::string& key, LineRead& read) {
  opdet_rec& bundle = read.line;
  // The line lock goes first, because bundle_allocate is handed this same file instance.
  FileUnlock(opdet_file, line_instance);
  stock_rec stock{};
  if (!lock_stock(release, bundle, &stock)) {
    // A bundle whose stock row cannot be locked counts as one short line, and its components are
    // not tried.
    ++release->short_lines;
    return;
  }
  const std::uint32_t mode = release_mode | (release->interact[0] == 'n' ? unattended_mode : 0);
  line_ctx line{};
  line.line = bundle;
  char number[5];
  std::snprintf(number, sizeof number, "%.4s", bundle.lineno);
  bundle_allocate(mode, FileHandle(opdet_file, line_instance), &bundle, bundle.unit_qty_allocated,
                  bundle.unit_qty_ordered, release->order, &line, release->stock, 0);
  dbi_unlock(release->stock_handle, 0);
  bool whole = true;
  // The lines are read after the allocation to see the statuses it left. Instance 1 without a lock
  // keeps this scan apart from the instance used for locked reads.
  for (const std::string& component_key : order_line_keys(key.substr(0, 10).c_str(), &whole)) {
    char lookup[121];
    std::snprintf(lookup, sizeof lookup, "%s", component_key.c_str());
    opdet_rec component{};
    if (!FileRead(opdet_file, 1, "D", 1, lookup, 0, &component, 0)) {
      if (!dbstatus::no_row(*Geterrcode())) document_failed("order line " + component_key + " could not be read");
      continue;
    }
    // The link's first character is skipped and the rest compared as a number, so padding does not
    // matter: a link ending in "   3" belongs to line "   3". A blank link would read as 0 and is
    // ruled out separately.
    if (std::atoi(component.bundle_link + 1) == std::atoi(number) && !blank_text(component.bundle_link, 6) &&
        component.order_line_status[0] == 'B')
      ++release->short_lines;
  }
  if (!whole) document_failed("the lines of order " + key.substr(0, 10) + " could not be read");
  if (release->part_release_mode && release->partial == 'y' && read.ext.partial_release[0] == 'Y') {
    // The status in the first read dates from before the allocation, so the bundle line is read
    // again and unlocked at once, since nothing is written to it.
    LineRead again;
    if (lines_read_line(*release, key, &again)) {
      FileUnlock(opdet_file, line_instance);
      if (again.line.order_line_status[0] != 'B') release->may_part_release = true;
    }
  }
}

// One line of the allocating pass.
void release_line(release_context* release, const std::string& key) {
  LineRead read;
  if (!lines_read_line(*release, key, &read)) return;
  opdet_rec& line = read.line;
  const char type = line.line_type[0];
  if (type == opdet_line_type::comment) {
    FileUnlock(opdet_file, line_instance);
    return;
  }
  // Added before any allocation is tried, so lines that end up short, or need no work, still count
  // towards the order's value; comment lines do not.
  release->order_value += line_value_for_total(&line, line.value);
  if (upper(type) == 'B') {
    release_bundle(release, key, read);
    return;
  }
  // On an order that is already live, only lines with status "B" need stock. When converting, all
  // remaining lines go on.
  if (!release->converting && line.order_line_status[0] != 'B') {
    FileUnlock(opdet_file, line_instance);
    note_part_release(release, read.ext);
    return;
  }
  const double outstanding = vemoround(line.qty_ordered - line.qty_allocated, release->qty_decimals, 0);
  // Components get their stock through their bundle line, so no quantities move here.
  if (!blank_text(line.bundle_link, static_cast<int>(sizeof line.bundle_link))) {
    FileUnlock(opdet_file, line_instance);
    if (outstanding != 0) ++release->short_lines;
    return;
  }
  if (type == opdet_line_type::service) {
    // A service has no stock row to wait for, so it is allocated in full and its status cleared.
    line.qty_allocated = vemoround(line.qty_ordered, release->qty_decimals, 0);
    line.unit_qty_allocated = vemoround(line.unit_qty_ordered, release->qty_decimals, 0);
    set_row_text(line.order_line_status, " ");
    if (put_line(line)) note_part_release(release, read.ext);
    return;
  }
  stock_rec stock{};
  if (!release->stock_in_use || !lock_stock(release, line, &stock)) {
    FileUnlock(opdet_file, line_instance);
    // Without stock in use the line is left alone and not counted; with it, an unobtainable stock
    // row makes a line with an open quantity short.
    if (release->stock_in_use && outstanding > 0) ++release->short_lines;
    return;
  }
  // The line's own open quantity comes off the stock row before free stock is worked out, so that
  // it does not compete with itself.
  if (release->converting)
    stock.forward_order_qty -= outstanding;
  else if (release->back_ordering)
    stock.back_order_qty -= outstanding;
  const double free = free_of(*release, stock);
  // Without back-ordering the line is allocated whatever is free. With it the whole open quantity
  // must fit: for 6 open, 6 free allocates all and 5 free allocates nothing.
  if (!release->back_ordering || free >= outstanding) {
    if (AllocDiagOn()) AllocDiagLog(&stock, "oprel", Getc_appid(), 1, 0, stock.allocated_qty, outstanding);
    stock.allocated_qty += outstanding;
    line.qty_allocated += outstanding;
    line.unit_qty_allocated = vemoround(line.unit_qty_ordered, release->qty_decimals, 0);
    set_row_text(line.order_line_status, " ");
    note_part_release(release, read.ext);
  } else {
    // For a line already on back order this restores what was taken off above; for a converted one
    // it completes the move from forward to back order.
    stock.back_order_qty += outstanding;
    set_row_text(line.order_line_status, "B");
    ++release->short_lines;
  }
  // Kept for the second diagnostic entry, which shows the allocated quantity before and after
  // rounding.
  const double unrounded = stock.allocated_qty;
  stock.allocated_qty = vemoround(stock.allocated_qty, release->qty_decimals, 0);
  stock.forward_order_qty = vemoround(stock.forward_order_qty, release->qty_decimals, 0);
  stock.back_order_qty = vemoround(stock.back_order_qty, release->qty_decimals, 0);
  if (AllocDiagOn()) AllocDiagLog(&stock, "oprel", Getc_appid(), 2, 1, unrounded, stock.allocated_qty);
  line.qty_allocated = vemoround(line.qty_allocated, release->qty_decimals, 0);
  line.unit_qty_allocated = vemoround(line.unit_qty_allocated, release->qty_decimals, 0);
  if (put_stock(release, stock)) (void)put_line(line);  // a failure fails the order
}

}  // namespace

void L2000(release_context* release) {
  release->order_value = 0;
  release->short_lines = 0;
  release->may_part_release = false;
  char order[11];
  std::snprintf(order, sizeof order, "%.10s", release->header->order_no);
  bool whole = true;
  if (release->converting) convert_bundle_lines(release, order_line_keys(order, &whole));
  // With this switch on, the pass ends after the conversion and the three figures stay as reset.
  if (UsingDA0282() || !whole || dbi_failedx()) {
    if (!whole) document_failed(std::string("the lines of order ") + order + " could not be read");
    return;
  }
  // Listed after the conversion, so release_line reads the lines with the statuses written there.
  for (const std::string& key : order_line_keys(order, &whole)) {
    if (dbi_failedx()) return;
    release_line(release, key);
  }
  // An incomplete list is reported after the listed lines are done; failing the transaction keeps
  // a partial pass from standing.
  if (!whole) document_failed(std::string("the lines of order ") + order + " could not be read");
}
