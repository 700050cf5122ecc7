// A service line added to the order being despatched.
#include "src/despatch/service_lines/add_service_line.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/forms.h"
#include "src/common/general_text.h"
#include "src/common/lines/order_line_values.h"
#include "src/cyclor/rows/order_line_history.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/module_switches.h"
#include "platform/screen/popups.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/lines/despatch_line_entry.h"
#include "src/despatch/confirmation/order/despatch_order_checks.h"
#include "src/despatch/confirmation/order/despatch_order_read.h"
#include "src/despatch/confirmation/order/despatch_order_totals.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/despatch/service_lines/service_stages.h"
#include "src/orderlines/line_keys.h"
#include "src/pricing/prices/discount_display.h"
#include "src/salesledger/customer_internal.h"
#include "src/tax/australian/australian_tax_rows.h"
#include "src/tax/excise/excise.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* add_service_line_form = "add_service";
constexpr int add_service_line_instance = 2;
constexpr int add_service_line_lp_slot = 1;

// The line and what belongs with it, its value in the customer's order
// balance included, written together: a document of its own, added before
// anything of the despatch is written.
bool write_line(service_add_ctx& ctx) {
  TransactionScope rows;
  despatch_line_extensions_select();
  if (!FileWritex(opdet_file, add_service_line_instance, -1, ctx.line, ctx.line_ext, 0, sizeof *ctx.line, sizeof *ctx.line_ext))
    return false;
  if (UsingDA0514()) {
    if (FileHandle(opdeth_file, add_service_line_instance) < 0) FileOpen(opdeth_file, add_service_line_instance, 0);
    const opdeth_rec history = opdeth_new_line(ctx.line->order_no);
    if (!FileWrite(opdeth_file, add_service_line_instance, &history, 0)) return false;
  }
  if (UsingDA0418()) aus_line_tax_amount(ctx.line, aus_row::write, 0);
  if (ctx.line_lp && LegalPaperMode()) {
    std::snprintf(reinterpret_cast<char*>(ctx.line_lp), opdet_key_length + 1, "%.14s", ctx.line->order_no);
    if (!legal_paper_done(lp_write(lp_write_new, add_service_line_lp_slot, ctx.line_lp, lp_record::order_line))) return false;
  }
  if (!add_customer_order_balance(ctx.header->customer, ctx.line->value, 0)) return false;
  return rows.commit();
}

void add_to_totals(service_add_ctx& ctx) {
  const opdet_rec& line = *ctx.line;
  ++*ctx.line_count;
  *ctx.order_value += line.value;
  if (ctx.line_lp && ctx.legal_paper_total) *ctx.legal_paper_total += ctx.line_lp->icms_value - ctx.line_lp->icms_disc_value;
  *ctx.order_gross += line.value + line.vat_amount + line.svat_amount;
  if (LegalPaperIndia()) *ctx.order_gross += excise_amount(line.value, ctx.line_ext, ctx.value_decimals);
  *ctx.line_value_total += line.value;
  ++*ctx.despatched_count;
}

// The order customer's extension: its internal flag (DA0432) and its
// excise class (Indian legal paper). False when the customer could not be
// read (a customer not on file has neither).
bool customer_extension(const char* customer, slcust_xstruct* ext) {
  *ext = slcust_xstruct{};
  if (!UsingDA0432() && !LegalPaperIndia()) return true;
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  slcust_rec row{};
  if (UsingDA0432()) FXSelect(slcust_file_no, slcustloc_file);
  if (LegalPaperIndia()) FXSelect(slcust_file_no, slcustt_file);
  if (FileGetRow(slcust_file_no, 1, key, &row, ext, 0, 0)) return true;
  const bool missing = dbstatus::no_row(*Geterrcode());
  *ext = slcust_xstruct{};
  return missing;
}

}  // namespace

int add_service_line(service_add_ctx& ctx) {
  openform(add_service_line_form);
  useform(add_service_line_form);
  *ctx.line = opdet_rec{};
  *ctx.service = opserv_rec{};
  if (ctx.line_lp) *ctx.line_lp = opdetl_rec{};
  *ctx.line_ext = opdet_xstruct{};
  *ctx.service_ext = opserv_xstruct{};
  putfield(add_service_line_form, "tran_msg_1", fmsg("detail_tran_1", nullptr), "tran_msg_2", fmsg("detail_tran_2", nullptr),
           "tran_msg_3", fmsg("detail_tran_3", nullptr), 0);
  if (UsingDA0263()) {
    putfield(add_service_line_form, "geocode_msg", fmsg("geocode_msg", nullptr), 0);
    putfield(add_service_line_form, "in_city_msg", fmsg("in_city_msg", nullptr), 0);
    putfield(add_service_line_form, "geocode", ctx.line_ext->ship_from, "in_city_ind", ctx.line_ext->ship_from_ici, 0);
  }
  // The order is held locked through the despatch, so the line gets the key
  // its EC trade details are kept under.
  const std::string key = next_line_key(ctx.order_no);
  std::snprintf(ctx.line_key, sizeof ctx.line_key, "%-14.14s", key.c_str());
  if (run_service_stages(ctx)) {
    std::memcpy(ctx.line->order_no, key.c_str(), opdet_key_length);
    if (write_line(ctx)) {
      add_to_totals(ctx);
    } else {
      fpopmsg("service_not_written", key.c_str(), 0);
    }
  }
  closform(add_service_line_form);
  discount_display_close();
  return 0;
}

void despatch_line_add_service(despatch_run& run) {
  opdet_rec line{};
  opserv_rec service{};
  opdet_xstruct line_ext{};
  opdetl_rec line_lp{};
  service_add_ctx ctx;
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", run.header.order_no);
  ctx.order_no = order;
  ctx.price_decimals = run.local_decimals;
  ctx.value_decimals = run.local_decimals;
  ctx.currency_code = run.currency_code.c_str();
  ctx.rate = &run.order_rate;
  ctx.conversion = &run.order_conversion;
  ctx.line = &line;
  ctx.header = &run.header;
  ctx.service = &service;
  ctx.customer = &run.customer;
  ctx.multi_unit = run.multi_unit;
  ctx.line_count = &run.line_count;
  ctx.order_value = &run.order_value;
  ctx.order_gross = &run.order_gross;
  // The order's value the despatch started from: the line's own document
  // puts its value into the customer's order balance, so the value carried
  // at the end of the despatch must not count it again.
  ctx.line_value_total = &run.value_before;
  ctx.despatched_count = &run.despatchable_lines;
  ctx.cost_settings = &run.cost_settings;
  std::memcpy(&ctx.ledger_codes_field, run.ledger_codes_text.c_str(),
              std::min(sizeof ctx.ledger_codes_field, run.ledger_codes_text.size()));
  ctx.coding = &run.coding;
  ctx.price_list_point = run.price_list_point;
  ctx.currency_decimals = run.currency_decimals;
  ctx.line_lp = &line_lp;
  ctx.header_lp = &run.header_lp;
  ctx.legal_paper_total = &run.legal_paper_total;
  ctx.line_ext = &line_ext;
  ctx.header_ext = &run.header_ext;
  opserv_xstruct service_ext{};
  ctx.service_ext = &service_ext;
  // A customer that cannot be read would price the line as for an outside
  // customer and tax it without its excise class: no line is added.
  slcust_xstruct customer_ext{};
  if (!customer_extension(run.header.customer, &customer_ext)) {
    fpopmsg("customer_unreadable", field_text(run.header.customer, 8).c_str(), dbi_error_text(), 0);
    return;
  }
  ctx.customer_ext = &customer_ext;
  ctx.internal_customer = UsingDA0432() ? customer_internal(&customer_ext) : 0;
  char current[121];
  std::snprintf(current, sizeof current, "%.14s", run.line.order_no);
  const int current_line_no = opdet_lineno(run.line);
  const int lines_before = run.line_count;
  add_service_line(ctx);
  // With discounts kept as charge rows the order's line total before the
  // despatch takes the added line too, as the total after it will: the
  // order's discount is scaled by the goods that stay behind, never raised
  // by the line added.
  if (run.line_count > lines_before && UsingDA0514())
    run.line_total_before += line_value_for_total(&line, line.value);
  useform(run.line_form.c_str());
  run.page_start_line = run.page_base_line;
  run.gosub.call("L2800", [&] { L2800(run); });
  run.page_count = (run.line_count - 1) / run.last_row + 1;
  show_despatch_totals(run);
  // The line being asked, read again: the line walk goes on after it. It
  // was read a moment ago; a table that fails now fails the order's
  // document when it begins.
  despatch_line_extensions_select();
  if (!FileReadx(opdet_file, add_service_line_instance, run.opdet_handle, "D", 1, current, 0, &run.line, &run.line_ext, 0,
                 sizeof run.line, sizeof run.line_ext))
    fpopmsg("line_unreadable", current, std::to_string(*Geterrcode()).c_str(), 0);
  run.page_start_line = current_line_no;
}
