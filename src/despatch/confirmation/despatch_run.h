// The state of one despatch-confirmation run: its mode, the settings read
// once at its start, the tables it opened and the contexts it holds.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/cyclor/load/gosub.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/despatch/confirmation/despatch_cost_settings.h"
#include "src/despatch/confirmation/lines/despatch_line_entries.h"
#include "src/orderlines/despatch_hold.h"
#include "src/cyclor/rows/order_line.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/shipping/ship_details.h"
#include "src/tax/legal_paper/legal_paper_rows.h"

struct ascii_import_ctx;

struct despatch_run {
  // The call.
  std::string run_mode;   // "", "I", "N" (also for "P"), "B" or "A"
  bool pick_list_order = false;  // "P": an order that despatch by pick list has just made ready
  std::string order_no;
  std::string file_name;  // the ASCII despatch file of mode "A"
  char saved_app[APPSTATE_SIZE] = {};
  gosub_stack gosub;

  // Run-wide settings.
  int da0370_on = 0;
  int qty_decimals = 0;
  int value_decimals = 0;
  char qty_format[16] = {};  // "N20." and the quantity decimals
  int default_vat_ok = 0;
  int alloc_diagnostics = 0;
  std::string queue_method;  // "STLIFOFIFO"
  int lifo_fifo = 0;         // -1 with "LIFO" or "FIFO"
  std::string cost_elements;  // "OPCOSBRK"
  int stock_installed = 0;
  int currency_decimals = 0;  // "OPCURECDEC"
  int multi_unit = 0;         // -1 "SELL", 1 "MULTIPLE" or "YES", else 0
  int legal_paper = 0;
  int weighted_cost = 0;       // "OPWTCOST"
  int back_order_allowed = 0;  // "OPBACKORD"
  int amend_cost = 0;          // "OPAMENDCST": lines keep their own cost
  int transfer_cost = 0;       // "OPTRCOST"
  int allocation_confirm = 0;  // "OPALLCONF": more than ordered may be despatched
  char price_list_point = ' ';  // first character of "OPPLPOINT"
  std::string demand_update;    // "UPDATE", "NOUPDATE" or "ASK"
  std::string sales_period;     // "SLPERIOD"
  char ledger_year[32] = {};
  char currency_type[32] = {};
  char base_currency[32] = {};
  std::int32_t period_ends[53] = {};  // the period end dates and the end marker
  int nominal_installed = 0;

  // The order being despatched.
  ophead_rec header{};
  ophead_xstruct header_ext{};
  opheadl_rec header_lp{};
  int whole_order = 0;  // -1: despatched as a whole
  opdet_rec line{};
  opdet_xstruct line_ext{};
  opdetl_rec line_lp{};
  slcust_rec customer{};

  // The order's currency and totals.
  int local_decimals = 0;
  std::string currency_code;  // blank: the base currency
  char value_format[16] = {};  // "%20.nf" with the local decimals
  exchange_rate_block order_rate{};
  currency_conversion order_conversion{};  // with dated conversions (DA0659)
  std::string ledger_codes_text;  // the customer's text for lines added during the despatch
  std::string rate_message;       // the file mode: a missing rate, for its run log
  int line_count = 0;
  int despatchable_lines = 0;
  int lines_despatched = 0;
  int lines_part_despatched = 0;
  double order_value = 0;
  double order_gross = 0;
  double value_before = 0;
  double line_total_before = 0;  // with DA0514
  double line_total_after = 0;   // with DA0514, after the order was closed at its despatch
  double legal_paper_total = 0;
  int page_no = 1;
  int page_count = 1;

  // The order's shipping details, its vehicle reference as read and the
  // number of its stock memos.
  ship_details shipping{};
  char saved_vehicle_ref[sizeof(ophead_rec::vehicle_ref)] = {};
  char alloc_ref[11] = {};  // "%010.10d", or "0" without cost queues

  // The stock issue of the current line.
  stock_rec stock{};
  int line_qty_decimals = 0;  // set by the caller of update_stock
  double requested_qty = 0;
  double issued_qty = 0;
  int auto_issue = 0;
  int order_lock_pending = 0;  // bulk: the order was refused for a stock row held (short transactions)
  int stock_lock_flag = 0;     // the queue issue's own lock flag

  // The line form.
  std::string line_form = "main";  // "main_pr" with DA0558
  int has_package_field = 0;
  int first_row = 0;
  int last_row = 0;
  char status_texts[11][80] = {};  // statuses "1" to "9", "S" and "Q"

  // The entry by line.
  int current_row = 0;
  int page_start_line = 0;  // the line number after which the next page starts
  int page_base_line = 0;   // the number before the page's first line
  int re_enter_line = 0;    // the same line is asked again
  int skip_page = 0;        // the rest of the page is passed over
  int sell_unit_ok = 0;     // the line's quantity may be typed in another unit

  // The lines the entry by line accepted, by line number: written once the
  // entry has ended, in the order's document.
  std::map<int, despatch_entry> entries;

  // The order's bundle headers that cannot be despatched, by line number:
  // checked before the whole-order despatch, which passes them over.
  std::set<int> blocked_bundles;

  // The completion of the order.
  int despatch_outcome = 0;  // 1 all despatched in full, 0 in part, -1 nothing
  int raise_back_order = 0;  // -1: the remainder becomes a back order
  int ship_totals_entered = 0;  // the shipping totals were entered before the completion's writes
  std::map<std::string, bool> demand_answers;  // the close's demand questions by line key: true update

  // The order's document (despatch_document.h), the notices told once it
  // has ended, and the orders a failure kept from being despatched (rolled
  // back, or not read).
  std::unique_ptr<TransactionScope> document;
  std::vector<std::string> notices;
  std::vector<std::string> notices_told;  // told before a question of the completion, not again
  int orders_failed = 0;
  bool order_missing = false;  // the order named is not on file
  bool order_stands = false;   // the order's despatch stands (committed)
  bool abandoned = false;      // the operator left the order as it was: its document is rolled back

  // Modes and order-wide switches the start decides.
  int back_order_mode = 1;
  int back_order_source = 3;
  int bulk_mode = 0;
  int by_load = 0;  // bulk: the orders of a transport load rather than a list
  int first_confirm = 0;

  // Tables.
  int sysdir_handle = -1;
  int ophead_handle = -1;
  int opdet_handle = -1;
  int stock_handle = -1;
  int opserv_handle = -1;
  int oplist_handle = -1;
  int slcust_handle = -1;
  int plsupp_handle = -1;
  int opheadl_handle = -1;
  int opdetl_handle = -1;
  int stquea_handle = -1;  // mode "A" with DA0812 and DA0545
  FILE* ascii_file = nullptr;
  ascii_import_ctx* ascii = nullptr;  // mode "A": the import context of the file being run

  // Contexts.
  despatch_hold_ctx hold_check{};
  nl_coding coding{};
  despatch_cost_settings cost_settings;
};

// Ends the run through finish with the exit status (0 when not given),
// closing the sales-tax connections first when the sales-tax interface is in
// use.
[[noreturn]] void despatch_finish(int status = 0);
// Ends the run on a fatal failure (aborterr with the text), closing the
// sales-tax connections first as despatch_finish does.
[[noreturn]] void despatch_abort(const char* text);
