// The rewrite of a repriced order line.
#include "src/cyclor/reprice_rewrite.h"

#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/reprice_line.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_wait.h"
#include "src/pricing/vat/line_value_tax.h"

namespace {

constexpr int price_decimals = 2;

// The end of the line's own change: its lock given back, the change
// committed; a rewrite whose commit failed is no rewrite.
reprice_rewrite_result rewrite_done(int line_handle, reprice_rewrite_result result) {
  int status = *Geterrcode();
  if (const int committed = dbi_discrete_commitx(); committed < 0 && result == reprice_rewrite_result::rewritten) {
    result = reprice_rewrite_result::failed;
    status = committed;
  }
  if (result != reprice_rewrite_result::rewritten) dbi_unlock(line_handle, 0);
  *Geterrcode() = status;
  return result;
}

}  // namespace

reprice_rewrite_result reprice_rewrite_line(int line_handle, const ophead_rec& header, const opdet_rec& seen,
                                            double seen_price, const reprice_tables& prices, reprice_work& work,
                                            const std::function<void()>& before_wait) {
  // A change that commits at once: the read with lock finds the row as it
  // stands, not as the walk's shared reads saw it, and holds the lines'
  // file until the rewrite has committed.
  dbi_discrete_held_beginx();
  char key[opdet_key_length + 1] = {};
  std::memcpy(key, opdet_key_of(seen).c_str(), opdet_key_length);
  const std::string shown = trimmed_right(row_text(seen.order_no)) + " line " + std::to_string(opdet_lineno(seen));
  opdet_rec line{};
  bool waited = false;
  const int status = read_while_held({"reprice_line_in_use", shown, "standard order " + shown, true}, [&] {
    const int read = ARead(line_handle, readmode::exact, key, 1, lockflag::lock, &line, int(opdet_size));
    if (read == dbstatus::locked && !waited) {
      waited = true;
      before_wait();
    }
    return read;
  });
  if (status == dbstatus::locked) return rewrite_done(line_handle, reprice_rewrite_result::held);
  if (status == dbstatus::missing) return rewrite_done(line_handle, reprice_rewrite_result::gone);
  if (status < 0) return rewrite_done(line_handle, reprice_rewrite_result::failed);
  if (opdet_comment(line)) return rewrite_done(line_handle, reprice_rewrite_result::unchanged);
  const bool as_seen = std::memcmp(&line, &seen, opdet_size) == 0;
  const double new_price = as_seen ? seen_price : reprice_new_price(header, line, prices);
  if (new_price == line.list_price) return rewrite_done(line_handle, reprice_rewrite_result::unchanged);
  reprice_line_prices(line, new_price);
  line_margin_pct(&line, &header, price_decimals, &work.tax_context, &work.line_extension);
  line_value_tax(&line.value, line.unit_qty_ordered, line.unit_net_price, &line, price_decimals,
                 &work.tax_context, &work.tax_work, &work.line_extension);
  const bool rewritten = ARewrite(line_handle, &line, int(opdet_size), 1) >= 0;
  return rewrite_done(line_handle, rewritten ? reprice_rewrite_result::rewritten : reprice_rewrite_result::failed);
}
