// The order entry program: start-up, the cycle of one order and the end of
// the run.
#include "src/orderentry/frame/order_entry.h"

#include <cstdio>
#include <cstring>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/engine_lifecycle.h"
#include "src/charges/engine_memory.h"
#include "src/cyclor/oi/lines/oi_line_project.h"
#include "src/cyclor/oi/oi_entry_checks.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/tax/order_vat_checks.h"
#include "src/orderentry/cycle/order_cycle_run.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderentry/frame/order_selection.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/pricing/prices/price_tables.h"
#include "src/stock/stock_settings.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/nominal/narratives.h"
#include "src/datafile/settings/module_switches.h"

namespace {

constexpr const char* order_entry_version_text = "1.318.1.12a";


// A setting the run cannot work with: the message, then the run stops.
[[noreturn]] void refuse_start(const char* message, const char* text = nullptr) {
  fpopmsg(message, text);
  if (entry_sales_tax()) DisconnectTAXHandles();
  finish(exit_status::failed);
}

bool order_entry_key_is(const char* name, const char* wanted) {
  const char* value = SysKeyValue(name, "10");
  return value && std::strcmp(value, wanted) == 0;
}

bool key_blank(const char* name) {
  const char* value = SysKeyValue(name, "10");
  for (; value && *value; ++value)
    if (*value != ' ') return false;
  return true;
}

// "OPMULTUNIT" with stock installed: -1 "SELL", 1 "MULTIPLE" or "YES", else 0.
int multi_unit_mode() {
  if (order_entry_key_is("ST_INSTAL", "NO")) return 0;
  if (order_entry_key_is("OPMULTUNIT", "SELL")) return -1;
  return order_entry_key_is("OPMULTUNIT", "MULTIPLE") || order_entry_key_is("OPMULTUNIT", "YES") ? 1 : 0;
}

// The settings that keep the run from starting: a purchase order type of
// back-to-back orders that is no narrative code, multiple units of sale
// needed by product conversions, and the purchase ledger that the legal
// paper needs.
void start_up_checks() {
  if (UsingProject("DA0569") && !key_blank("OPPOBACK") && !key_blank("SOPOTYPE") &&
      !narrative_check("061", SysKeyValue("SOPOTYPE", "10"), 0, 1))
    refuse_start("invalid_po_type", "SOPOTYPE");
  if (order_entry_key_is("STPRODCONV", "YES") && multi_unit_mode() < 1) refuse_start("STPRODCONV_incomp");
  if (LegalPaperMode() && !order_entry_key_is("PL_INSTAL", "YES")) refuse_start("need_AP");
}

// The tables of the cycle, opened at start-up; a price-list table held by
// another process ends the run.
void order_entry_open_tables() {
  const int status = FileOpenInstance(oplist_file_no, 1, 0);
  if (status == dbstatus::table_held) {
    if (entry_sales_tax()) DisconnectTAXHandles();
    aborterr(fmsg("file_in_use", "oplist.m"));
  }
  FileHandle(ophead_file, 2);
}

// The start of each order: the header buffers cleared, the heading drawn,
// locks released and the order forms closed.
void start_of_order(order_entry_run* run, selected_order* order) {
  if (entry_charge_engine()) CGFreeTrackedMemory();
  *order = selected_order{};
  char company[32] = "";  // the company's name: system key "CO"
  SysKeyCopy("CO", company);
  header(order_entry_version_text, company, "", "");
  release_order_locks();
  closform(oi_line_form());  // the last order's lines, if it came to them
  if (run->main_open) {
    closform("main");
    run->main_open = false;
  }
  useform("main_1");
}

}  // namespace

void order_entry(const char* parameter) {
  const order_entry_mode* mode = order_entry_mode_of(parameter);
  setapp("op", mode ? mode->application : "order_entry", 10);
  if (UsingProject("DA0398") && cost_keys_check()) finish(exit_status::failed);
  if (!mode) {
    fpopmsg("illegal_parameter", 0);
    finish(exit_status::refused);
  }
  if (entry_sales_tax()) ConnectTAXHandles();
  order_program_mode[0] = mode->program_mode;
  order_program_mode[1] = '\0';

  order_entry_run run;
  run.mode = mode;
  order_entry_settings(&run);
  start_up_checks();
  default_vat_check();
  oi_check_last_numbers(SysDirHandle(1, 2));
  char stock_texts[15][32] = {};
  LoadStockSettings(-1, stock_texts[0], stock_texts[1], stock_texts[2], stock_texts[3], stock_texts[4],
                    stock_texts[5], stock_texts[6], stock_texts[7], stock_texts[8], stock_texts[9], stock_texts[10],
                    stock_texts[11], stock_texts[12], stock_texts[13], stock_texts[14]);
  order_entry_open_tables();
  narrative_caches_reset();
  if (entry_charge_engine()) CGInitialise();
  blkscn();
  openform("main_1");

  order_cycle_settings settings;
  order_cycle_settings_read(&settings);
  selected_order order;
  for (;;) {
    start_of_order(&run, &order);
    switch (select_order(&run, &order)) {
      case order_selection::end_run:
        end_entry_run();
      case order_selection::new_order:
        run_order_cycle(&run, &settings, &order, true);
        break;
      case order_selection::amendment:
        run_order_cycle(&run, &settings, &order, false);
        break;
      case order_selection::restart:
        break;
    }
  }
}
