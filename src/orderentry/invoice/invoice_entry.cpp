// The invoice entry program: start-up, the cycle of one document (its
// invoicing-lock place, settings and tables) and the end of the run.
#include "src/orderentry/invoice/invoice_entry.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/run.h"
#include "platform/core/output/sysopen.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/salestax/salestax.h"
#include "platform/screen/forms.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen.h"
#include "src/charges/close_all_tables.h"
#include "src/charges/engine_lifecycle.h"
#include "src/cyclor/oi/oi_entry_checks.h"
#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/discounts/tax/order_vat_checks.h"
#include "src/orderentry/invoice/document_selection.h"
#include "src/orderentry/invoice/invoice_entry_lock.h"
#include "src/orderentry/invoice/invoice_entry_run.h"
#include "src/orderentry/invoice/invoice_completion.h"
#include "src/orderentry/invoice/invoice_document_store.h"
#include "src/orderentry/invoice/header/invoice_header_details.h"
#include "src/orderentry/invoice/header/invoice_header_entry.h"
#include "src/orderentry/frame/order_entry_run.h"
#include "src/orderlines/coding/line_coding_settings.h"
#include "src/orderlines/despatch_hold.h"
#include "src/orderentry/frame/entry_run_end.h"
#include "src/pricing/costing/cost_prices.h"
#include "src/pricing/prices/price_tables.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/stock/stock_settings.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr const char* invoice_entry_version_text = "1.297.1.15";

// The end of a run refused before the sales-tax handles are connected, with
// the run's status.
[[noreturn]] void end_before_tax_handles(int status) {
  if (entry_charge_engine()) CGTerminate();
  finish(status);
}

[[noreturn]] void refuse_run(const char* message, const char* text = nullptr) {
  fpopmsg(message, text, 0);
  end_entry_run();
}

// The settings that keep the run from going on: the invoice batch, product
// conversions without multiple units of sale, legal paper without the
// purchase ledger.
void settings_checks(const invoice_entry_settings& settings) {
  if (settings.instant_invoicing && !invoice_batch_valid(settings.batch))
    refuse_run("invalid_inv_batch", settings.batch.c_str());
  if (settings.stock_installed && settings.multi_unit < 1 && SysKeyYes("STPRODCONV", "10"))
    refuse_run("STPRODCONV_incomp");
  if (LegalPaperMode() && !SysKeyYes("PL_INSTAL", "10")) refuse_run("need_AP");
}

// The tables of one cycle; the price-list table held by another process
// ends the run.
void invoice_entry_open_tables(const invoice_entry_settings& settings) {
  FileHandle(ophead_file, invoice_header_instance);
  FileHandle(opdet_file, 1);
  FileHandle(opdet_file, 2);
  if (FileOpenInstance(oplist_file_no, 1, 0) == dbstatus::table_held) {
    DisconnectTAXHandles();
    aborterr(fmsg("file_in_use", "oplist.m"));
  }
  if (settings.stock_installed) {
    char texts[15][32] = {};
    LoadStockSettings(-1, texts[0], texts[1], texts[2], texts[3], texts[4], texts[5], texts[6], texts[7], texts[8],
                      texts[9], texts[10], texts[11], texts[12], texts[13], texts[14]);
  }
}

// The start of a cycle: the screen, the invoicing-lock place, the settings
// and the tables read afresh.
void start_cycle(invoice_entry_run* run, currency_ctx* currency, despatch_hold_ctx* hold) {
  const int sysdir = SysDirHandle(1, 2);
  blkscn();
  openform("main_1");
  char company[32] = "";  // the company's name: system key "CO"
  SysKeyCopy("CO", company);
  header(invoice_entry_version_text, company, "", "");
  sysdir_rec record{};
  if (take_invoice_entry_lock(sysdir, &record, "LOCK") != 0) end_entry_run();
  invoice_entry_settings_read(&run->settings);
  settings_checks(run->settings);
  default_vat_check();
  if (!UsingProject("DA0687")) oi_check_last_numbers(sysdir);
  currency_ctx_start(*currency, sysdir);
  std::snprintf(currency->sl_period, sizeof currency->sl_period, "%s", SysKeyValue("SLPERIOD", "10"));
  sl_currency_settings(sysdir, currency->sl_year, currency->sl_curr_type, currency->base_currency);
  nljc_settings_load(currency, sysdir, &run->coding, SysKeyValue("OPFILESDD", "10"));
  invoice_entry_open_tables(run->settings);
  if (!despatch_held_init(hold, 1, 0, sysdir)) {
    DisconnectTAXHandles();
    aborterr(fmsg("cant_open_custfile", 0));
  }
  if (FILE* log = sysopen()) sysclose(log);
}

// The end of a cycle: every table closed and the lock place given back.
void end_cycle(invoice_entry_run* run, despatch_hold_ctx* hold) {
  despatch_held_close(hold);
  close_all_tables();
  run->main_open = run->line_form_open = false;
  release_invoice_entry_lock();
}

// A new or amended document through its header, header details, lines and
// completion; false when it was left before its header was stored.
bool enter_document(invoice_entry_run* run, invoice_document* document, despatch_hold_ctx* hold) {
  for (;;) {
    if (header_entry(run, document, hold) == header_entry_result::abandoned) return false;
    if (header_details(run, document) == header_details_result::back_to_main) continue;
    const store_result stored = store_invoice_header(run, document);
    if (stored != store_result::stored) {
      // Stored but not read again, the credit note stands and keeps its
      // invoice; otherwise nothing of it was stored.
      if (stored != store_result::not_reread) release_credited_invoice(document);
      return false;
    }
    enter_invoice_lines(run, document);
    completion_menu(run, document);
    if (run->settings.unlock_after) {
      dbi_unlock(invoice_header_handle(), 0);
      lp_unlock(1, lp_record::order_header);
    }
    return true;
  }
}

}  // namespace

void invoice_entry(const char* mode, const char* option) {
  invoice_entry_run run;
  run.no_vpn = option && std::strcmp(option, "NO_VPN") == 0;
  setapp("op", "invoice_entry", 10);
  if (entry_charge_engine()) CGInitialise();
  run.mode = invoice_entry_mode_of(mode);
  if (!run.mode) {
    fpopmsg("invalid_parameter", 0);
    end_before_tax_handles(exit_status::refused);
  }
  // The look-ups of the number prompt offer the documents of the mode.
  set_row_text(order_program_mode, run.mode & order_mode::returned_goods ? ""
                                   : run.mode & order_mode::credit_note  ? "C"
                                                                        : "I");
  if (UsingProject("DA0398") && cost_keys_check()) end_before_tax_handles(exit_status::failed);
  std::snprintf(run.search_from, sizeof run.search_from, "%s", invoice_search_start(run.mode));
  if (entry_sales_tax()) ConnectTAXHandles();

  invoice_document document;
  despatch_hold_ctx hold{};
  for (;;) {
    start_cycle(&run, &document.currency, &hold);
    bool next_cycle = false;
    while (!next_cycle) {
      switch (select_document(&run, &document)) {
        case document_selection::end_run:
          end_entry_run();
        case document_selection::completion:
          completion_menu(&run, &document);
          next_cycle = !document.reprint;
          break;
        case document_selection::new_document:
        case document_selection::amendment:
          next_cycle = enter_document(&run, &document, &hold);
          break;
      }
    }
    end_cycle(&run, &hold);
  }
}
