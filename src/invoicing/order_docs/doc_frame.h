// The frame the order document runs (acknowledgements and quotations)
// share: the settings both read, the value formats, the company lines, the
// current order and its rows, the spool and counters, the local
// subroutines' call stack, and the routines both runs use in the same way
// (ranges, language, page overflow, the fatal table error, the end).
#pragma once

#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "src/common/units/alt_units.h"
#include "src/cyclor/load/gosub.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/extensions/xstruct_orders.h"
#include "src/invoicing/print/print_fields.h"
#include "src/orderlines/sections/order_sections.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/salesledger/tables/slcust_table.h"
#include "src/stock/rows/stock_table.h"

struct LinkedList;

struct doc_frame {
  // Settings read once at the start.
  int qty_decimals = 0;               // "STQTYDEC"
  int price_decimals = 0;             // "STVALDEC"
  int local_decimals = 0;             // "LOCALDEC"
  std::string qty_format;             // "%20.<d>f" of each
  std::string price_format;
  std::string local_format;
  bool company_print = false;         // "OPPRINT" "YES": the company lines are printed
  std::string company[6];             // 30 blanks each without "OPPRINT"
  bool multi_company = false;         // "SLMULTCOMP" "YES"
  bool stock_installed = false;       // "ST_INSTAL" first character "Y"
  int multi_unit = 0;                 // "OPMULTUNIT": -1 "SELL", 1 multiple units, else 0
  bool pricing_unit_prices = false;   // "OPPLPRICE" in force
  char page_list[31] = "";            // technical-text pages ("OPTECHPAGE", then the prompt)
  bool customer_language = false;     // "OPCUSTLANG" "YES"
  std::string company_language;       // "COMPLANG"
  bool no_unit_conversion = false;    // "OPNOUNCONV" "YES"
  bool charges = false;               // charges ("DA0514") or the sales-tax library ("DA0263")
  bool header_texts = false;          // "DA0720": order and line texts
  bool distribution = false;          // "DA0743": distribution units and the statement block
  distribution_units units{};         // "OPCOMUNIT1" to "5", checked

  // The run.
  gosub_stack calls;                  // the local subroutines' pending calls
  LinkedList* classes = nullptr;      // charge classes printed
  FILE* spool = nullptr;              // the spool the current document prints on
  int spool_number = 0;
  int spooled = 0;
  int page = 0;                       // pages of the run
  bool first_page = true;             // the current document is on its first page
  bool pending_overflow = false;      // technical texts filled the page: a new one before the next block
  bool language_saved = false;
  char prefix[2] = "";                // the company prefix in multi-company mode
  std::string value_format;           // the current document's currency
  std::string currency_code;          // printed as "currcode"
  const char* forms[3] = {"print_form", "print_form_2", "print_form_3"};
  std::function<void()> page_header;  // the run's page header subroutine

  // The current document.
  ophead_rec head{};
  ophead_xstruct head_ext{};
  opdet_rec line{};
  opdet_xstruct line_ext{};
  slcust_rec customer{};
  bool customer_found = false;        // the order's invoice customer has its row in customer
  stock_rec stock{};
  doc_print_rec addresses{};
  print_fields fields;                // the bound fields of the block being printed
  double total_weight = 0;
  double unit_totals[5] = {};         // the document's quantity in each distribution unit
  std::string statement[7];           // reference, name, four address lines, postcode
  bool sections = false;              // "DA0277": lines print their order section
  std::string section_link;           // the current line's original order and section
  opsect_rec section{};               // the section row of that link (blank when missing)
};

// The start of a page header (the run's L800): the page counted, the
// header field list begun with the company lines, the order's addresses
// and the order header's own fields.
print_fields& doc_page_header_start(doc_frame& frame);

// The section of the current line (with sections on): its link, and the
// section row read again when the link changes.
void doc_line_section(doc_frame& frame);
// Binds the section fields of the current line.
void doc_section_fields(doc_frame& frame, print_fields& fields);

// The delivery address ("ord_address_1" to "4", from the header) and the
// invoice address ("cust_address_1" to "4", from the customer row); with
// the sales-tax library ("DA0263") and a country indicator (of the order's
// customer, for the invoice address of the invoice account when it is not
// blank) lines 3 of each are the address in its country's tax form and
// lines 4 are left out.
void doc_address_fields(doc_frame& frame, print_fields& fields);

// The distribution units of "OPCOMUNIT1" to "5" ("DA0743"), each not on
// file blanked.
void doc_distribution_settings(doc_frame& frame);
// The statement block of the document: the statement account's customer
// when it has one, else the invoice customer's (the frame's customer row,
// read first), blank when neither has a row.
void doc_statement_block(doc_frame& frame);
// Binds the statement block's fields.
void doc_statement_fields(doc_frame& frame, print_fields& fields);
// Adds the line's quantity in selling units to the distribution-unit totals.
void doc_distribution_line(doc_frame& frame);
// Binds the distribution units, their totals and the total weight.
void doc_distribution_fields(doc_frame& frame, print_fields& fields);

// "%20.<decimals>f".
std::string doc_number_format(int decimals);
// The number in a format of doc_number_format.
std::string doc_number(const std::string& format, double value);
// The settings both runs read, the formats and the company lines; the
// charge-class list created when charges or the sales-tax library are on.
void doc_frame_settings(doc_frame& frame);
// In multi-company mode the company lines the prefix has ("%1sCOMPADDR%1d").
void doc_company_lines_of_prefix(doc_frame& frame);

// A key of the field's text fitted to the width.
std::string doc_key(const char* field, int width);
// Reads the customer of the account (8 characters) into the row; false when
// the account is blank or has no row. A table error is fatal.
bool doc_customer_read(doc_frame& frame, const char* account, slcust_rec& row);
// The invoice customer of the order into the frame's customer row, its
// postcode arranged within its address (without separate postcodes,
// "DA0820"); without a row its name and address are the delivery name and
// address of the order, and with "DA0820" its postcode the delivery
// postcode.
void doc_invoice_customer(doc_frame& frame);

// The range check of the selection forms: a "to" that is not blank and
// lower than "from" (both fitted to the width).
bool doc_range_invalid(const char* from, const char* to, int width);
// One range of a selection form: refused with the message, input resuming
// at the field.
struct doc_range_check {
  const char* from;
  const char* to;
  int width;
  const char* message;
  int field;
};
// The first range refused (its message shown): its field, else 0.
int doc_check_ranges(std::initializer_list<doc_range_check> ranges);
// The "to" of a range ready for the row tests: the highest text when blank.
std::string doc_range_to(const char* to, int width);
// The row's value (its first width characters) within from and the prepared to.
bool doc_in_range(const char* value, int width, const char* from, const std::string& to);

// The five header ranges both selection forms offer, as typed (blank-padded
// to their widths by the form) and made ready for the row tests.
struct doc_header_ranges {
  char customer_from[9] = "", customer_to[9] = "";
  char order_from[11] = "", order_to[11] = "";
  char territory_from[7] = "", territory_to[7] = "";
  char class_from[7] = "", class_to[7] = "";
  char region_from[7] = "", region_to[7] = "";
  std::string customer_high, order_high, territory_high, class_high, region_high;
};
// Binds the ranges' ten fields after the count already bound; the new count.
int doc_bind_header_ranges(doc_header_ranges& ranges, int count);
// The ranges' checks (fields 1 to 9), the order range with its own message.
int doc_check_header_ranges(const doc_header_ranges& ranges, const char* order_message);
// The upper bounds made ready for the row tests.
void doc_prepare_header_ranges(doc_header_ranges& ranges);
// The header within every range; the order number from its lower bound too
// unless the walk already starts there.
bool doc_header_in_ranges(const ophead_rec& head, const doc_header_ranges& ranges, bool order_from);
// The same ranges as a condition for a server table's reads (DBFilter), each
// bound quoted as a literal of it: it holds for every header that
// doc_header_in_ranges takes, which still judges each header read.
std::string doc_header_ranges_condition(const doc_header_ranges& ranges, bool order_from);

// Selects the three forms on the spool and sets their flags.
void doc_forms_select(doc_frame& frame);

// Prints with print (which binds its fields and prints its block) and,
// while the block does not fit, prints the page foot, runs the page header
// and prints it again.
void doc_print_fitted(doc_frame& frame, const std::function<void()>& print);
// The charge lines of one section ("D" a line's, "S" the order's) of the
// entity on the form: a page that fills gets its foot and a new page
// header, and the lines go on from the one that did not fit.
void doc_charge_section_print(doc_frame& frame, const char* name, const char* form, const char* section,
                              const std::string& entity_key);
// A page left full by technical texts: the foot and a new page header.
void doc_pending_overflow(doc_frame& frame);
// The page foot: block "total_line" with the page count, date and time.
void doc_page_foot(doc_frame& frame);
// Runs the page header subroutine through the call stack.
void doc_new_page(doc_frame& frame);

// Reads each line of the current order into the frame's line (with the
// line extension of the file given, 0 none) and runs each: with charges
// ("DA0514" or "DA0619") in the order of the line history's display key (a
// history row whose line is gone is passed over), else by line key. A table
// error is fatal.
void doc_for_each_line(doc_frame& frame, int extension_file, const std::function<void()>& each);

// The system log's header entry ("sys_header" with date and time).
void doc_log_header();

// A fatal table error: everything of the run rolled back, then the pop-up
// "system_error" with the status and the exit hooks, the run ended as
// failed.
[[noreturn]] void doc_fatal(doc_frame& frame, int status);
// The normal end after the commit, or the operator leaving: the exit
// hooks, the class list freed, finish with the status.
[[noreturn]] void doc_leave(doc_frame& frame, int status);
