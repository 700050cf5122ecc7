// The ledger codes step of an order line.
#include "src/orderlines/ledger_step/ledger_codes_step.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "src/common/general_text.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/orderlines/coding/line_nl_codes.h"
#include "src/orderlines/line_keys.h"
#include "src/orderlines/line_store/line_store_key.h"
#include "src/salesledger/customer_internal.h"
#include "src/stock/rows/stock_key.h"

namespace {

void blank_codes(opdet_rec& l) {
  set_row_text(l.nl_sales_ac, "");
  set_row_text(l.nl_stock_ac, "");
  set_row_text(l.nl_cost_ac, "");
  set_row_text(l.nl_disc_ac, "");
}

// The number the line is stored under (line_store): its own; for a new
// line with inserted lines (a bundle only into a pending insert), or one
// other than a product line under DA0514, the order's next - with a
// pending insert, the empty line it left last; else the line counter's
// next, which lies past the order's next when its last line was erased.
int line_number(const order_ctx& order, const line_ctx& line) {
  if (line.reading == -1) return opdet_lineno(line.line);
  const bool takes_next =
      (UsingDA0619() && (!opdet_bundle(line.line) || line.insert_pending)) ||
      (UsingDA0514() && line.line.line_type[0] != opdet_line_type::stock);
  if (!takes_next) return line.last_line + 1;
  int number = std::atoi(next_line_key(order.header->order_no) + 10);
  if (UsingDA0619() && line.insert_pending) --number;
  return number;
}

}  // namespace

// The key of the line, as line_number numbers it.
std::string ledger_codes_step_line_key_of(const order_ctx& order, const line_ctx& line) {
  if (line.reading == -1) return opdet_key_of(line.line);
  char key[32];
  set_opdet_key(key, order.header->order_no, line_number(order, line));
  return key;
}

namespace {

// The line's project row written with the project of the line; false
// (told, once the row's transaction is over) when that failed.
bool write_project_row(const order_ctx& order, const line_ctx& line) {
  if (!UsingDA0558() || oi_put_line_project(line_store_key_of(order, line).c_str(), line.project_text)) return true;
  tell_after_transaction("project_row_not_written", order.header->order_no, dbi_error_text(), 0);
  return false;
}

int codes_entry(order_ctx* order, line_ctx* line, int screen_mode, int keep_codes, int line_no) {
  const ophead_rec& header = *order->header;
  const currency_ctx& settings = *order->currency;
  const std::string source = fit_text(header.orig_order_no, 10);
  const std::string posting_date =
      blank_text(header.effective_date, 8) ? fit_text(header.date_required, 8) : fit_text(header.effective_date, 8);
  const int project_editable = UsingDA0558() && !(order->mode & order_mode::credit_note) ? 0 : -1;
  const int sysdir = order->files->sysdir ? *order->files->sysdir : -1;
  return line_nl_codes_entry(sysdir, order->files->opcos, settings.nl_installed, settings.cos_post,
                             screen_mode, settings.nl_sales, settings.nl_goods, settings.nl_cost, settings.nl_stock,
                             keep_codes, &line->line, order->customer ? order->customer->category : "",
                             order->nl_codes, settings.service_cos, settings.job_costing, order->files->jcmast,
                             order->files->jcexps, &header, line_no, source.c_str(), posting_date.c_str(),
                             project_editable, "");
}

}  // namespace

int linestep_ledger_codes(order_ctx* order, line_ctx* line, stock_context* work) {
  opdet_rec& l = line->line;
  const bool same_item = line->reading == -1 && stock_key(l.warehouse, l.product) == work->key;
  if (!same_item && !MasterOrDA0651()) blank_codes(l);
  // The line is not stored without its project: back to the value entry.
  if (!write_project_row(*order, *line)) return -2;
  // The lines of an internal customer are valued at cost and not coded.
  if (customer_internal(order->customer_ext)) return 1;
  const currency_ctx& settings = *order->currency;
  int screen_mode = nl_codes_mode::no_screen;
  if (settings.nl_access) screen_mode = settings.line_coded ? nl_codes_mode::screen_when_invalid : nl_codes_mode::screen;
  return codes_entry(order, line, screen_mode, same_item ? -1 : 0, line_number(*order, *line));
}

int line_ledger_codes_refresh(order_ctx* order, line_ctx* line) {
  blank_codes(line->line);
  if (!write_project_row(*order, *line)) {
    document_failed("the project of order line " + opdet_key_of(line->line) + " could not be written");
    return -2;
  }
  if (customer_internal(order->customer_ext)) return 1;
  return codes_entry(order, line, nl_codes_mode::no_screen, 0, std::atoi(opdet_key_of(line->line).substr(10, 4).c_str()));
}
