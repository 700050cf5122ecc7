// Page heads, page tails and page breaks of despatch and ship notes.
#include "src/despatch/notes/note_pages.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/globals/globals.h"
#include "src/common/general_text.h"
#include "src/common/xtext/xtext_rows.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/notes/note_charges.h"
#include "src/despatch/notes/note_distribution_units.h"
#include "src/despatch/notes/note_document.h"
#include "src/despatch/notes/fields/note_header_fields.h"
#include "src/despatch/notes/fields/note_legal_paper.h"
#include "src/despatch/notes/note_run.h"
#include "src/despatch/notes/note_transport.h"
#include "src/despatch/notes/ship/ship_note_legal_fields.h"
#include "src/pricing/postcode_address.h"
#include "src/salesledger/customer_read.h"

namespace {

// Breaks a note takes for one block before it is printed whatever fits.
constexpr int page_break_tries = 2;

bool blank_code(const char (&code)[10]) { return blank_text(code, sizeof code); }

bool same_code(const char (&a)[10], const char (&b)[10]) {
  return fit_text(std::string(row_text(a)).c_str(), 10) == fit_text(std::string(row_text(b)).c_str(), 10);
}

// The invoice row: the invoice account's when it is set and not the
// customer; the statement row: the customer's own when the statement
// account is empty or the customer, the statement account's when the
// invoice account is set and differs from it, else the invoice row. With
// legal paper a third party's own accounts take the place of the order's
// (the rows they fall back on stay the order customer's).
void page_customers(note_run& run) {
  const slcust_rec* third_party = legal_paper_customer(run);
  const char(&customer)[10] = third_party ? third_party->customer : run.header.customer;
  const char(&invoice)[10] = third_party ? third_party->customer_inv : run.header.customer_inv;
  const char(&statement)[10] = third_party ? third_party->customer_stat : run.header.customer_stat;
  // An account that cannot be read takes the customer's own row, never
  // the row an earlier note left behind.
  run.invoice_customer = run.customer;
  if (!blank_code(invoice) && !same_code(invoice, customer) &&
      !document_customer(run.customer_handle, std::string(row_text(invoice)).c_str(), &run.invoice_customer))
    run.invoice_customer = run.customer;
  if (blank_code(statement) || same_code(statement, customer)) {
    run.statement_customer = run.customer;
  } else if (!blank_code(invoice) && !same_code(invoice, statement)) {
    if (!document_customer(run.customer_handle, std::string(row_text(statement)).c_str(), &run.statement_customer))
      run.statement_customer = run.customer;
  } else {
    run.statement_customer = run.invoice_customer;
  }
  if (!UsingDA0820()) {
    postcode_address(&run.invoice_customer, "OP");
    postcode_address(&run.statement_customer, "OP");
  }
}

bool note_pages_despatch_text_code(const char* code) {
  const std::string c = fit_text(code, 3);
  return c == "d  " || c == "di " || c == "ds ";
}

// The order's header texts whose print code is for despatch documents.
void print_header_texts(note_run& run) {
  LinkedList texts{};
  xtext_list_create(&texts);
  ophtxt_load(&texts, run.order_no.c_str());
  xtext_line line{};
  for (int more = list_read_seq(&texts, "F", &line); more; more = list_read_seq(&texts, "N", &line)) {
    if (!note_pages_despatch_text_code(line.print_code) || blank_text(line.text, sizeof line.text)) continue;
    const std::string text(line.text, strnlen(line.text, sizeof line.text));
    print_paged(run, "detail_line", [&] {
      run.fields.clear();
      run.fields.add("header_text", text);
    });
  }
  list_free(&texts);
}

// A heading block: through the charge-line printer with the order's
// charges when the ship note takes them ("header_1" to "header_3" of the
// first head form, "header_4" and "header_5" of the second).
void print_head_block(note_run& run, const char* block) {
  const bool second_form = std::strcmp(block, "header_4") == 0 || std::strcmp(block, "header_5") == 0;
  print_note_block(run, second_form ? run.forms.head_2 : run.forms.head_1, block,
                   std::string(row_text(run.header.order_no)));
}

}  // namespace

void print_head(note_run& run) {
  if (run.new_order) run.order_page = 0;
  ++run.order_page;
  ++run.run_pages;
  page_customers(run);
  // A legal-paper ship note's totals start from the order's goods value.
  if (run.legal.on)
    run.legal.base_amount = base_amount(run, order_line_value_total(run.order_no.c_str(), run.line_handle));
  run.fields.clear();
  set_header_fields(run, run.fields);
  const bool first_page = run.new_order;
  print_head_block(run, "header_1");
  print_head_block(run, "header_2");
  if (first_page) {
    print_head_block(run, "header_3");
    run.new_order = false;
  } else {
    print_head_block(run, "header_4");
  }
  print_head_block(run, "header_5");
  if (run.order_page == 1 && UsingDA0720()) print_header_texts(run);
  print_order_transport(run);
}

void print_tail(note_run& run) {
  // A legal-paper tail's totals start from the document's actual value; a
  // tail before the last takes the value of the last line printed.
  if (run.legal.on)
    run.legal.base_amount = std::atof(
        run.last_page ? run.totals[note_total::order_actual_value].c_str() : run.texts.actual_value.c_str());
  run.fields.clear();
  set_header_fields(run, run.fields);
  static const char* const total_names[note_total::count] = {
      "order_actual_value", "order_list_value", "d_order_actual_value", "for_actual_value",
      "for_list_value",     "d_for_actual_value", "disc_for_list_value", "order_weight",
      "recalc_weight",      "recalc_packages",  "bolla_total_all_qty"};
  for (int i = 0; i < note_total::count; ++i) run.fields.add(total_names[i], run.totals[i]);
  if (UsingDA0349()) run.fields.add("order_volume", run.volume_text);
  distribution_unit_totals(run, run.fields);
  run.fields.add("continued", fmsg("continued", 0));
  print_note_block(run, run.forms.tail, run.last_page ? "tail_end" : "tail_continue",
                   std::string(row_text(run.header.order_no)));
  print_order_charge_subtotals(run);
  run.last_page = true;
}

int print_paged_bound(note_run& run, const char* block, const std::function<int()>& bind) {
  // A line's detail block goes through the charge-line printer with its
  // line charges when the ship note takes them.
  const auto print_once = [&] {
    const int count = bind();
    if (run.detail_entity.empty() || !note_charges_on(run)) {
      printout(block, count);
      return *Getprinterr();
    }
    return print_note_block(run, run.forms.detail, block, run.detail_entity);
  };
  int status = print_once();
  for (int tries = 0; status == printstatus::page_full && tries < page_break_tries; ++tries) {
    run.last_page = false;
    print_tail(run);
    print_head(run);
    status = print_once();
  }
  return status;
}

int print_paged(note_run& run, const char* block, const std::function<void()>& declare) {
  return print_paged_bound(run, block, [&] {
    declare();
    return run.fields.count();
  });
}
