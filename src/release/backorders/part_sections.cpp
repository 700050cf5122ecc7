// A whole section taken out of an order part.
#include "src/release/backorders/part_sections.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_summary.h"
#include "src/cyclor/oi/stock/oi_stock_locking.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/stock_context.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/module_switches.h"
#include "src/orderlines/allocation_step/allocation_step.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/stock/line_free_stock.h"
#include "src/orderlines/stock/stock_error.h"
#include "src/release/backorders/part_returns.h"
#include "src/datafile/access/document_failure.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/updates/alloc_diagnostics.h"
#include "src/tax/legal_paper/legal_paper.h"
#include "src/orderlines/upper_calls.h"

namespace {

constexpr std::size_t line_key_length = 14;
// Ten characters of order number, then ten of section: the layout of the target key that
// part_line_return takes, so a section key can be passed to it as it stands.
constexpr std::size_t section_key_length = 20;
constexpr const char* part_sections_diagnostics_source = "opbundle";

// Reads the line of the key into the context with its extension columns,
// legal-paper record and section, as an existing line.
bool read_line_whole(order_ctx* order, line_ctx* line, const std::string& line_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  FXSelect(opdet_file, -1);
  // A line that is not there answers false and leaves the document standing, so callers skip it;
  // any other read error also answers false but marks the document failed, which stops their loops
  // on the next turn.
  if (!readx(opdet_file, order->files->opdet, "D", 1, key, 0, &line->line, &line->line_ext, 0, sizeof line->line,
             sizeof line->line_ext))
    return dbstatus::no_row(*Geterrcode()) ? false : document_failed("order line " + line_key + " could not be read");
  // Filled again so that the next read starts from the line key, whatever the read before left in
  // the buffer.
  std::snprintf(key, sizeof key, "%s", line_key.c_str());
  // Cleared first, since the context is reused from line to line and a line without a legal-paper
  // row must not keep the previous line's record.
  line->line_lp = {};
  if (!lp_read(1, 0, key, 0, &line->line_lp, lp_record::order_line) && LegalPaperMode() &&
      !dbstatus::no_row(*Geterrcode()))
    return document_failed("the legal-paper row of order line " + line_key + " could not be read");
  // The store rewrites the line's cross reference with the context's section.
  char link[section_key_length + 1] = {};
  (void)orig_link_of_line(order->files->oporigx, line_key.c_str(), link);  // no row: a blank link
  if (*Geterrcode() != dbstatus::ok && !dbstatus::no_row(*Geterrcode()))
    return document_failed("the cross reference of order line " + line_key + " could not be read");
  // The section is the second half of the link; with no cross reference it becomes ten blanks.
  std::snprintf(line->section, sizeof line->section, "%-10.10s", link + 10);
  line->reading = -1;
  return true;
}

// The line keys of the section's cross references (key 3), with whether
// each line is a part line (its key differs from its original line's).
struct section_member {
  std::string line_key;
  bool part_line;
};

// The keys are all gathered before a caller changes anything, because storing or deleting a line
// alters the cross references this walk follows. After a read error the list is incomplete, so
// callers test dbi_failedx before each member.
std::vector<section_member> section_members(int oporigx, const char* section_key) {
  // Copies exactly 20 characters, so the caller's key must be padded to full length.
  const std::string wanted(section_key, section_key_length);
  char key[121];
  std::snprintf(key, sizeof key, "%s", wanted.c_str());
  std::vector<section_member> members;
  oporigx_rec link{};
  int found = origx_read(origx_type::exact_by, 3, oporigx, key, &link);
  for (; found == -1 && std::strncmp(link.original_section, wanted.c_str(), section_key_length) == 0;
       found = origx_read(origx_type::next_by, 3, oporigx, key, &link)) {
    members.push_back({std::string(link.line_key, line_key_length),
                       std::strncmp(link.line_key, link.original_line, line_key_length) != 0});
  }
  // A walk that runs into the next section ends with found still -1; running out of rows is a
  // normal end too.
  if (found != -1 && origx_in_use() && !dbstatus::no_row(*Geterrcode()))
    document_failed("the lines of section " + trimmed_right(wanted) + " could not be read");
  return members;
}

// The summary the store compares the line with, as the stock row now holds
// it: nothing allocated, the ordered quantity unchanged.
void summary_without_allocation(order_ctx* order, line_ctx* line) {
  opdet_rec freed = line->line;
  freed.qty_allocated = freed.unit_qty_allocated = 0;
  oi_line_to_summary(&line->summary, &freed, order->mode, &line->line_lp, &line->line_ext);
}

}  // namespace

// A stock line first gives its allocation back to the stock row, so that the free-stock check and
// the allocation step start from a line holding nothing; the line is stored last. Other lines go
// straight to those steps, comment lines without allocation.
void bodg_line_reallocate(order_ctx* order, line_ctx* line, stock_context* stock) {
  opdet_rec& row = line->line;
  if (row.line_type[0] == opdet_line_type::stock) {
    set_stock_key(stock->key, row.warehouse, row.product);
    // The row is read under lock before the subtraction, so that the new totals are worked out
    // from current figures.
    if (oi_lock_stock(order->files->stock, &stock->row, stock->key, 0) != 1) stock_error_exit(-2);
    stock->line_kind |= line_kind::stock_line;
    const int decimals = order->currency->qty_decimals;
    const double before = stock->row.allocated_qty;
    // With 50 allocated on the stock row and 8 held by this line, 42 stay allocated; if the line
    // is on back order, a back-order quantity of 5 becomes 13.
    stock->row.allocated_qty = vemoround(before - row.qty_allocated, decimals, 0);
    if (row.order_line_status[0] == opdet_line_status::back_order)
      stock->row.back_order_qty = vemoround(stock->row.back_order_qty + row.qty_allocated, decimals, 0);
    if (AllocDiagOn()) {
      AllocDiagLog(&stock->row, part_sections_diagnostics_source, Getc_appid(), 4, 0, before, -row.qty_allocated);
      AllocDiagLog(&stock->row, part_sections_diagnostics_source, Getc_appid(), 5, 1, before, stock->row.allocated_qty);
    }
    // Cleared only now, because the stock totals and the diagnostics above still need the quantity
    // the line held.
    row.qty_allocated = row.unit_qty_allocated = 0;
    if (ARewrite(order->files->stock, &stock->row, sizeof stock->row, 0) < 0) stock_error_exit(*Geterrcode());
    summary_without_allocation(order, line);
    line->qty_text[0] = '\0';  // nothing typed: the allocation check has nothing to compare
  }
  if (order->mode & order_mode::sales_order) line_free_stock_check(order, line, stock);
  if (row.line_type[0] != opdet_line_type::comment) linestep_allocate(order, line, stock);
  dbi_unlock(order->files->stock, 0);
  linestep_store_line(order, line, stock);
}

void section_lines_deallocate(order_ctx* order, line_ctx* line, const char* section_key) {
  for (const section_member& member : section_members(order->files->oporigx, section_key)) {
    if (dbi_failedx()) return;
    if (!read_line_whole(order, line, member.line_key)) continue;
    if (line->line.line_type[0] != opdet_line_type::stock || line->line.qty_allocated <= 0) continue;
    // A fresh context for each line, so that no stock row or line kind carries over from the line
    // before.
    stock_context stock{};
    bodg_line_reallocate(order, line, &stock);
  }
}

// The line context is reused for every member of the section, so the line's own key and reading
// state are saved first and the context is loaded again at the end.
void part_section_remove(order_ctx* order, line_ctx* line, ophead_rec* header, char* bundle_ref) {
  (void)header;
  const order_files& files = *order->files;
  const std::string own_key(line->line.order_no, line_key_length);
  char key[121];
  std::snprintf(key, sizeof key, "%s", own_key.c_str());
  oporigx_rec link{};
  // Without a cross reference the section is unknown, and the run ends before anything is written
  // here.
  if (origx_read(origx_type::exact, 1, files.oporigx, key, &link) != -1)
    aborterr(fmsg("oo_gone", own_key.c_str(), 0));
  const std::string section_key(link.original_section, section_key_length);
  const int entry_reading = line->reading;

  PartReturnDocument document(own_key);
  popup(fmsg("oo_dealloc_section", 0), 0);
  // Must come before the returns: part_line_return with delete flag -1 clears the allocation on
  // the line only and leaves the stock row alone.
  section_lines_deallocate(order, line, section_key.c_str());
  const int decimals = order->currency ? order->currency->value_decimals : 2;
  for (const section_member& member : section_members(files.oporigx, section_key.c_str())) {
    // Leaves the loop rather than the function, so that the popup is still taken down and the
    // document ended.
    if (dbi_failedx()) break;
    // The original order's own lines stay; only part lines are taken out.
    if (!member.part_line || !read_line_whole(order, line, member.line_key)) continue;
    // The part line is erased and its whole ordered quantity goes back: 10 ordered with 4
    // allocated returns 10, not 6. If the base order has no such line, one is written under the
    // base order's key.
    part_line_return(files.oporigx, files.opdet, files.opsect, &line->line, decimals, section_key.c_str(), -1, 0,
                     bundle_ref);
  }

  char settled[line_key_length + 1];
  std::snprintf(settled, sizeof settled, "%s", own_key.c_str());
  // If the own line was a part line it is gone by now, and the key settles on the base order's
  // line, so the caller goes on with a line that exists.
  if (!dbi_failedx() && part_line_key_settle(files.opdet, files.oporigx, settled) &&
      !read_line_whole(order, line, settled))
    document_failed("order line " + std::string(settled) + " could not be read");
  // read_line_whole set this to -1 for each line it loaded.
  line->reading = entry_reading;
  oi_line_to_summary(&line->summary, &line->line, order->mode, &line->line_lp, &line->line_ext);
  popdown();
  (void)document.end();  // a failed removal is told and keeps nothing
}

namespace {
// Provided to the order lines: the removal of a part's section.
[[maybe_unused]] const bool part_section_remove_provided_to_orderlines =
    orderlines_upper_calls().part_section_remove.provide(part_section_remove);
}  // namespace
