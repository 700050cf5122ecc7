// Back-to-back purchase orders of a sales order, one per sales line.
#include "src/release/b2b/b2b_raise_by_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/module_switches.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_coding_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/b2b/b2b_po_headers.h"
#include "src/release/b2b/b2b_po_lines.h"
#include "src/release/b2b/po_numbers.h"
#include "src/release/b2b/topo_settings.h"
#include "src/release/order_links.h"
#include "src/datafile/access/row_wait.h"
#include "src/release/transport/order_line_walk.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

std::string b2b_raise_by_line_text(const char* field, std::size_t width) { return std::string(field, strnlen(field, width)); }

// A "P" line ordered and not allocated, without a cross reference: a line
// whose raising failed keeps one without a number and is not tried again. A
// cross reference that cannot be read is told and counts as one: nothing is
// bought twice for a line.
bool qualifies(const opdet_rec& line, const char* key) {
  if (line.line_type[0] != opdet_line_type::stock || line.qty_ordered <= 0 || line.qty_allocated != 0) return false;
  opxref_rec row{};
  const int found = order_xref_row(optopo_settings().order_directory.c_str(), 1, key, &row);
  if (found < 0) tell_after_transaction("po_xref_unreadable", trimmed_right(key).c_str(), 0);
  return found == 0;
}

// The project row of a new purchase line, with project costing: the sales
// line's project code; a row already there keeps its other fields. False
// when it could not be read or written.
bool write_project_row(const podet_rec& purchase_line, const opdet_rec& line) {
  if (!UsingDA0558()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "O%-22.22s000000", b2b_raise_by_line_text(purchase_line.order_no, 14).c_str());
  const std::string project = oi_line_project(b2b_raise_by_line_text(line.order_no, 14).c_str());
  const std::string wanted = key;
  ponlext_rec row{};
  // A row another user holds is waited for (bounded inside a document).
  const int found = read_while_held({"record_locked", wanted, "project row " + wanted, true}, [&] {
    std::snprintf(key, sizeof key, "%s", wanted.c_str());
    (void)FileRead(ponlext_file, 2, "D", 1, key, 1, &row, 0);  // the status code tells
    return *Geterrcode();
  });
  if (found >= 0) {
    std::snprintf(row.project, sizeof row.project, "%-20.20s", project.c_str());
    const bool rewritten = FileRewrite(ponlext_file, 2, &row) != 0;
    FileUnlock(ponlext_file, 2);
    return rewritten;
  }
  if (found != dbstatus::missing) return false;
  std::memcpy(row.type, key, sizeof row.type + sizeof row.reference - 1);
  std::snprintf(row.project, sizeof row.project, "%-20.20s", project.c_str());
  std::snprintf(row.exprev, sizeof row.exprev, "%20s", "");
  std::snprintf(row.period, sizeof row.period, "%4s", "");
  return FileWrite(ponlext_file, 2, &row, 0) != 0;
}

}  // namespace

const char* b2b_line_po_create(const char* stock_key, const char* due_date, const opdet_rec& line,
                               const char* include_in_mrp, const ophead_rec& order) {
  static char number[11];
  number[0] = '\0';
  PathTable headers(std::string(FilePrefix(pohead_file)) + "pohead.m", 2);
  char taken[11] = {};
  if (!next_po_number(taken)) {
    tell_after_transaction("pop_numbers_used", 0);
    return number;
  }
  stock_rec stock{};
  stock_xstruct extension{};
  if (b2b_stock_lock(stock_key, &stock, &extension) != 1) return number;
  plsupp_rec supplier{};
  pohead_rec header{};
  const int created =
      b2b_line_po_header_create(headers.handle(), taken, due_date, stock, &supplier, order, &header, include_in_mrp);
  if (created == 1) {
    const podet_rec* purchase_line = b2b_purchase_line(taken, due_date, line, &stock, supplier, &header);
    if (!purchase_line) {
      b2b_po_line_not_written(taken, line);
    } else {
      if (!write_project_row(*purchase_line, line)) {
        const std::string shown = b2b_raise_by_line_text(purchase_line->order_no, 14);
        tell_after_transaction("po_project_not_written", shown.c_str(), dbi_error_text(), 0);
        // The purchase line does not stand without its project.
        dbi_failx(("the project row of purchase line " + shown + " could not be written").c_str());
      }
      b2b_on_order_add(line, &stock, "optopo");
    }
    std::snprintf(number, sizeof number, "%s", taken);
  } else if (created == 0) {
    char shown[32];
    std::snprintf(shown, sizeof shown, "%.2s %s", stock.warehouse, trimmed_right(b2b_raise_by_line_text(stock.product, 20)).c_str());
    tell_after_transaction("supplier_invalid", shown, 0);
  }
  FileUnlock(stock_file, 2);
  return number;
}

int b2b_raise_by_line(const ophead_rec& order, const char* include_in_mrp) {
  const std::string directory = optopo_settings().order_directory;
  const std::string due = b2b_raise_by_line_text(order.date_required, 8);
  int raised = 0;
  bool shown = false;
  for (const std::string& key_text : order_line_keys(b2b_raise_by_line_text(order.order_no, 10).c_str())) {
    // A document already failed will be rolled back: raising more lines in
    // it would only wait on their rows and tell failures of its own.
    if (dbi_failedx()) break;
    char key[121];
    std::snprintf(key, sizeof key, "%s", key_text.c_str());
    opdet_rec line{};
    if (!FileRead(opdet_file, 1, "D", 1, key, 0, &line, 0) || !qualifies(line, key)) continue;
    if (!shown) popup(fmsg("creating_btbs", 0));
    shown = true;
    char stock_key[23];
    set_stock_key(stock_key, line.warehouse, line.product);
    const std::string number = b2b_line_po_create(stock_key, due.c_str(), line, include_in_mrp, order);
    if (write_order_xref(directory.c_str(), key, number.c_str()) != -1)
      tell_after_transaction("po_xref_not_written", trimmed_right(key).c_str(), dbi_error_text(), 0);
    if (!number.empty()) ++raised;
  }
  if (shown) popdown();
  return raised;
}
