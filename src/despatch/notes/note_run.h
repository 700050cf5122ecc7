// The state of one despatch or ship note print run: its arguments, the
// settings read at its start, its tables and spools, the order being
// printed, the page state and the document totals.
#pragma once

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/core/output/spool.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/despatch/notes/document_currency.h"
#include "src/despatch/notes/note_edi.h"
#include "src/despatch/notes/fields/note_fields.h"
#include "src/despatch/notes/fields/note_legal_paper.h"
#include "src/despatch/notes/fields/note_payment_fields.h"
#include "src/despatch/notes/ship/ship_print_options.h"
#include "src/despatch/picking/pick_row.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/release/transport/transport_tables.h"
#include "src/stock/rows/stock_table.h"

// Print modes and document kinds of the run.
namespace note_mode {
constexpr int one_order = 1;
constexpr int pick_list = 2;
constexpr int reprint = 5;
constexpr int include_printed = 10;  // added to a mode
}  // namespace note_mode

namespace note_kind {
constexpr int ship_note = 3;
constexpr int despatch_note = 4;
}  // namespace note_kind

// Where the print options come from: the caller's record and spools, or the
// options form with the run's own spools.
inline constexpr int options_from_caller = 2;

// The texts of the order line being printed that its detail blocks show.
struct note_line_texts {
  std::string ordered, back_order, orig_quantity, quantity, stock_unit_qty;
  std::string line_volume;
  std::string bin, batch, batch_expiry, lot, serial_number, coc;
  std::string unit_weight, line_weight, list_price, list_value, actual_price, actual_value;
  std::string tran_list_price, tran_price, pricing_unit;
  std::string loc_actual_price, loc_actual_value, loc_list_price, loc_list_value;
  char foreign_short[21] = "", foreign_long[41] = "";  // the product in the order's language
  char unit_short[21] = "", unit_long[41] = "";        // the unit in the document's language
};

// A spool of the run: its stream and number, and whether the run opened it.
struct note_spool {
  FILE* stream = nullptr;
  int number = 0;
  bool opened = false;
};

// The four print forms of the documents of one kind.
struct note_forms {
  const char* head_1;
  const char* head_2;
  const char* detail;
  const char* tail;
};

struct LinkedList;

// The order's charges shared out over the lines of its ship note (DA0514
// with DA0864, an order not invoiced): its flagged discount rows taken out
// of the repository, each line's order-level charges, the order's charge
// list, its line totals and the shares given so far.
struct note_order_charges {
  LinkedList* split_rows = nullptr;
  LinkedList* line_charges = nullptr;
  LinkedList* charges = nullptr;
  double order_total = 0;
  double goods_total = 0;
  double apportioned = 0;
};

// One set of a line's product labels, kept with what it prints from until
// the order's rows are stored: its count may be asked of the operator, and
// nobody is asked while the order's transaction is open.
struct note_label_set {
  stock_rec stock{};
  bool has_queue = false;
  stque_rec queue{};
  ophead_rec header{};
  opdet_rec line{};
  opdet_xstruct line_ext{};
  doc_print_rec document{};
  doc_stock_print_rec line_stock{};
  std::string quantity;
  std::string unit;
  int count = 0;  // 0: asked
};

// Where the spools of the run stood before the order: what a refused order
// printed is taken off them again.
struct note_order_marks {
  SpoolMark documents;
  SpoolMark address_labels;
  SpoolMark consignment_labels;
};

struct note_run {
  // Arguments.
  std::string pick_list_no;
  int pick_handle = -1;
  int head_handle = -1;
  int line_handle = -1;
  int queue_handle = -1;
  int options_source = 0;
  std::string from_order;
  std::string to_order;
  char sort_by = ' ';
  std::string sort_codes;
  int memo_no = -1;
  int print_mode = note_mode::one_order;
  bool include_printed = false;
  int doc_kind = note_kind::despatch_note;
  ship_print_options* options = nullptr;

  // Settings.
  bool stock_installed = false;
  bool cost_queues = false;             // "STLIFOFIFO" LIFO or FIFO
  int qty_decimals = 0;
  char qty_format[16] = "%-20.0f";
  bool company_print = false;           // "OPPRINT"
  bool no_unit_conversion = false;      // "OPNOUNCONV"
  bool multi_company = false;           // "SLMULTCOMP"
  int multi_unit = 0;                   // -1 selling unit, 1 multiple units
  bool picking_unit_prices = false;     // "OPPLPRICE"
  bool hold_unreleased_plans = false;   // "OPTPLHUNP" under DA0746 with DA0820
  char batch_info = 'A';                // "OPDNBATINF": A, N, S or T
  bool customer_language = false;       // "OPCUSTLANG"
  std::string company_language;         // "COMPLANG"
  std::string company_lines[6];         // "COMPADDR1" to "COMPADDR6"
  std::string company_letter;           // of the company lines read last
  document_currency currency;
  note_edi edi;

  // Tables and spools.
  int sysdir_handle = -1;
  int customer_handle = -1;
  int own_pick_handle = -1;             // mode 1 opens its own picking, memo and queue tables
  int memo_handle = -1;
  int own_queue_handle = -1;
  note_spool documents;
  note_spool consignment_labels;
  note_spool address_labels;
  note_spool product_labels;
  LinkedList* charge_classes = nullptr; // the charge classes a ship note prints (DA0514 with DA0864)
  note_order_charges order_charges;     // the split of the order's charges over its lines

  // The order being printed.
  ophead_rec header{};
  ophead_xstruct header_ext{};          // its extension (DA0820, DA0417, DA0740, DA0746 with DA0820)
  slcust_rec customer{};
  note_payment payment;                 // its payment category and terms (DA0417)
  note_legal_paper legal;               // its legal-paper records and lists
  slcust_xstruct customer_ext{};        // its tax registrations (DA0689)
  slcust_rec invoice_customer{};
  slcust_rec statement_customer{};
  opdet_rec line{};                     // its allocated quantity holds the quantity of the detail line
  std::string detail_entity;            // the line key while its detail blocks print
  stock_rec stock{};
  bool stock_found = false;
  bool alt_unit = false;                // the line has a usable alternative unit
  int line_decimals = 0;
  char line_format[16] = "%-20.0f";
  char pick_qty_format[16] = "%-20.0f"; // the system quantity format, its decimals those of the pick row
  bool first_detail = true;
  bool tech_page_full = false;          // the last technical text filled its page
  double line_picked = -1;              // what the picking list takes of the whole line; -1 not counted
  note_line_texts texts;
  int stock_handle = -1;
  char line_key_buffer[121] = "";       // the pick or memo walk's position
  int pick_status = -1;                 // of the last pick or memo read
  oppick_rec pick{};                    // the current picking-list row of the line
  stmem_rec memo{};                     // the current despatch memo row of the line
  stque_rec queue{};
  std::string order_no;
  std::string last_order_taken;
  char pick_key[121] = "";              // the picking-list walk's position
  std::string load_range;               // four 8-character batch and load bounds (transport-load order)
  char transport_key[121] = "";         // the transport-row walk's position; "" before its first row
  std::set<std::string> orders_taken;   // of the transport-row walk, each order once
  // The transport row of the line in hand as the transport-load order read
  // it to choose the line (plans per line), for the line's print.
  bool line_plan_read = false;
  optrnsd_rec line_plan{};
  bool skip_document = false;           // a back order under DA0609: nothing printed
  bool language_changed = false;
  note_forms forms{};
  bool detail_has_bolla = false;        // the ship note's detail form has "bolla_qty"
  bool detail_has_unit_desc = false;    // and "unit_short_desc"
  doc_print_mask detail_mask{};         // the shipper, group and site fields a ship note's detail form has
  doc_print_rec doc_record{};           // the order's document addresses and shipping details
  doc_stock_print_rec doc_stock{};      // the line's stock row as the shared line fields read it
  opdet_xstruct line_ext{};             // the line's extension record
  std::string section_key;              // the order section of the last line printed, and its row
  opsect_rec section{};

  // Page state.
  int order_page = 0;
  int run_pages = 0;
  bool new_order = false;
  bool last_page = true;
  bool pages_wanted = true;
  note_fields fields;

  // Document totals.
  double actual_total = 0;
  double list_total = 0;
  double order_weight = 0;
  int package_count = 0;
  double recalc_weight = 0;
  double volume = 0;                    // with DA0349
  double bolla_total = 0;
  int bolla_decimals = 0;
  double distribution_totals[5] = {};   // in the five distribution units (DA0743)
  std::string totals[11];               // the tail's formatted totals, in note_total order
  std::string volume_text;              // "order_volume" with DA0349

  // The order's rows (its header update, ship-note number, ship history
  // and ship-form counter): one transaction for each order, or the caller's
  // when it has one open. Each order stands or falls alone, and its label
  // counts are asked once its transaction is over.
  std::unique_ptr<TransactionScope> rows;
  std::vector<note_label_set> labels;   // the order's product labels, printed after its rows stand
  note_order_marks marks;

  // Run results.
  bool printed = false;                 // the current document was printed
  bool any_printed = false;
  int doc_count = 0;
};

// The formatted document totals the tail prints.
namespace note_total {
enum {
  order_actual_value,
  order_list_value,
  d_order_actual_value,
  for_actual_value,
  for_list_value,
  d_for_actual_value,
  disc_for_list_value,
  order_weight,
  recalc_weight,
  recalc_packages,
  bolla_total_all_qty,
  count
};
}  // namespace note_total
