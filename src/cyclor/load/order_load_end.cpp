// The end of a loaded order: the credit check, the hold of an invoice with a
// refused stock line, the header rewritten with its final status and the
// totals recounted from the lines. The order is printed once it is committed.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/storage/dbi.h"

#include "platform/core/values/dates.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/oi_credit_check.h"
#include "src/cyclor/oi/totals/oi_recount.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_steps.h"
#include "src/cyclor/load/order_load_state.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/operation_hooks.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/salesledger/tables/slitem_table.h"

void CredCheckOrder(order_load_state& r) {
  if (!SysKeyYes("OLCREDCHK", "00")) return;
  if (r.load_mode != 'O' || r.header.status[0] == ophead_status::forward_order) return;
  const int customers = load_line_table(r, load_table::customers);
  slcust_rec customer{};
  slitem_rec item{};
  char item_key[121] = {};
  int over_limit = 0;
  double ledger_balance = 0;
  long last_day = 0;
  const long oldest_day = datchk(Getsysdate()) - r.settings.credit_days;
  char limit_text[32] = {}, ledger_text[32] = {}, orders_text[32] = {};
  const std::string account(row_text(r.header.customer));
  oi_credit_check(customers, &r.header, &customer, r.order_total, &over_limit, &ledger_balance, -1, r.files.slitem,
                  item_key, &last_day, oldest_day, limit_text, ledger_text, orders_text, r.currency.value_format,
                  r.settings.out_ord, r.order_total, &item, r.settings.credit_check, r.settings.stat_ord,
                  account.c_str());
  if (over_limit) set_row_text(r.header.status, r.header.status[0] == ophead_status::back_order ? "3" : "2");
}

void end_of_order(order_load_state& r) {
  r.gosub.enter("end_of_order");
  load_customer_balance(r);
  CredCheckOrder(r);
  if (r.load_mode == 'I' && r.order_had_error) set_row_text(r.header.hold_indicator, "H");
  r.order_had_error = false;

  opheadl_rec tax_details{};
  std::vector<opdet_rec> written;
  const bool in_hand = load_lines_written(r, written);
  // The header takes its final status and its recounted totals in one
  // rewrite, where nothing tells the two apart: no audit trail of the
  // header's changes, no surcharge totals stored with the header during
  // the recount.
  const bool one_rewrite = !AuditWantsTracking(ophead_file) && !UsingDA0690();
  if (one_rewrite) oi_recount_into_header(&r.header, &r.header_ext, &tax_details, in_hand ? &written : nullptr);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", ophead_key(row_text(r.header.order_no)).c_str());
  // The order's header, written at its start, takes its ending state; one
  // that cannot fails the order's transaction.
  int status = ARead(r.files.ophead, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (status >= 0) status = ARewrite(r.files.ophead, &r.header, ophead_size, 0);
  row_changed(status, "order header");
  if (!one_rewrite) oi_recount_order(&r.header, &r.header_ext, &tax_details, in_hand ? &written : nullptr);
}
