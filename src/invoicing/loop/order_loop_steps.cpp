// The steps of one pass of the invoice run's order loop.
#include "src/invoicing/loop/order_loop_steps.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/run/run.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "platform/screen/screen_session.h"
#include "src/audit/header_audit.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/cheques/letters/letter_generation.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/held_table.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/list/linked_list.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/sleeping.h"
#include "src/discounts/charges/order_discounts.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/tax/registers/sales_tax_details.h"
#include "src/tax/tax_codes.h"
#include "src/invoicing/loop/vat_tail.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/told_after.h"
#include "src/invoicing/run/run_log.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/credit_notes/acn_post_queue.h"
#include "src/pricing/vat/line_value_tax.h"
#include "src/common/lines/line_discount_pct.h"
#include "src/salesledger/journals/batch_audit_table.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/legal_paper/legal_paper.h"

namespace {

constexpr int header_lp_slot = 1;
constexpr int held_header_retry_ms = 200;
constexpr int line_lp_slot = 1;
constexpr std::size_t slcust_letter_flag = 744;      // "Y": the customer takes no letters
constexpr std::size_t slcust_bank_account = 459;
constexpr std::size_t slcust_x_bank_account = 71;
constexpr std::size_t slcust_min_letter_amount = 761;

std::string loop_steps_order_key(const invoice_run& run) {
  char key[11];
  std::snprintf(key, sizeof key, "%-10.10s", run.order_no);
  return key;
}

int header_read_once(invoice_run& run, char* key) {
  FXSelect(ophead_file, -1);
  // The status code says how the read went, whatever it answered.
  const int read =
      readx(ophead_file, run.h_ophead, "D", 1, key, lockflag::lock, &run.head, &run.head_x, 0, 0, sizeof run.head_x);
  const int status = read ? *Geterrcode() : std::min(*Geterrcode(), dbstatus::error);
  if (status >= 0 && run.legal_paper) {
    // A header without its record has none: not the one of the order before.
    run.lp_head = opheadl_rec{};
    lp_read(1, header_lp_slot, key, 1, &run.lp_head, lp_record::order_header);
    *Geterrcode() = status;
  }
  return status;
}

double customer_double(const slcust_rec& customer, std::size_t offset) {
  double value;
  std::memcpy(&value, reinterpret_cast<const char*>(&customer) + offset, sizeof value);
  return value;
}

bool customer_text_blank(const void* row, std::size_t offset, std::size_t width) {
  const char* text = static_cast<const char*>(row) + offset;
  return trimmed_right(std::string(text, strnlen(text, width))).empty();
}

// The letters are due and the total reaches the customer's minimum.
bool letter_total_reached(const invoice_run& run, double total) {
  return run.letters_due && total != 0 && total >= customer_double(run.letter_cust, slcust_min_letter_amount);
}

}  // namespace

int loop_header_read(invoice_run& run) {
  std::string key = loop_steps_order_key(run);
  LockWait wait("order header " + key);
  bool shown = false;
  int status;
  while ((status = header_read_once(run, key.data())) == dbstatus::locked) {
    if (run_attended()) {
      // The message stands while the run reads again, asking no key: the
      // document's transaction is open.
      if (!shown) {
        popup(fmsg("order_locked", key.c_str(), 0), nullptr);
        screen_show();
        shown = true;
      }
      sleep_ms(held_header_retry_ms);
    } else if (!wait.again()) {
      break;
    }
  }
  if (shown) popdown();
  if (status >= 0) AuditHeaderBefore(0, audit_kind_header, &run.head);
  *Geterrcode() = status;
  return status;
}

void loop_header_unlock(invoice_run& run) {
  if (run.h_ophead >= 0) dbi_unlock(run.h_ophead, 0);
  if (run.legal_paper) lp_unlock(header_lp_slot, lp_record::order_header);
}

bool loop_order_has_lines(invoice_run& run) {
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", loop_steps_order_key(run).c_str());
  // Positions before the order's first line; the order number itself is
  // never a line's key, so "no row" is the usual answer.
  const int placed = ARead(run.h_opdet, readmode::exact, key, 1, lockflag::none, nullptr, 0);
  if (placed != dbstatus::ok && !dbstatus::no_row(placed)) return false;
  opdet_rec line{};
  const int status = ARead(run.h_opdet, readmode::next, key, 1, lockflag::none, &line, sizeof line);
  return status >= 0 && std::strncmp(line.order_no, loop_steps_order_key(run).c_str(), 10) == 0;
}

void loop_discounts_apportion(invoice_run& run) {
  if (!UsingDA0514() || UsingDA0514And0864()) return;
  if (run.head.status[0] == '8' || (run.instant && run.head.consol_flag[0] == 'O')) return;
  if (!order_discounts_apportion(&run.head)) dbi_failx("the order's discounts could not be apportioned");
}

void loop_lines_recompute(invoice_run& run) {
  const std::string order = loop_steps_order_key(run);
  char key[121] = {};
  std::snprintf(key, sizeof key, "%s", order.c_str());
  FXSelect(opdet_file, -1);
  // Positions before the first line (the order number is no line's key).
  if (!readx(opdet_file, run.h_opdet, "D", 1, key, lockflag::none, nullptr, nullptr, 0, 0, 0) &&
      !dbstatus::no_row(*Geterrcode())) {
    document_failed("the lines of order " + trimmed_right(order) + " could not be read");
    return;
  }
  for (;;) {
    FXSelect(opdet_file, -1);
    if (!readx(opdet_file, run.h_opdet, "N", 1, key, lockflag::lock, &run.line, &run.line_x, 0, 0,
               sizeof run.line_x)) {
      // A line held by another user, or one that cannot be read, leaves the
      // document unvalued: it is refused rather than posted half.
      if (!dbstatus::no_row(*Geterrcode())) document_failed("a line of order " + trimmed_right(order) + " could not be read");
      break;
    }
    if (std::strncmp(run.line.order_no, order.c_str(), 10) != 0) {
      dbi_unlock(run.h_opdet, 0);
      break;
    }
    if (run.line.line_type[0] == 'C') {
      dbi_unlock(run.h_opdet, 0);
      continue;
    }
    char line_key[16];
    std::snprintf(line_key, sizeof line_key, "%.14s", run.line.order_no);
    // A line without its record is valued with an empty one (as the printing
    // reads it), which names no row to rewrite: the record of the line
    // before stays that line's.
    run.lp_line = opdetl_rec{};
    if (run.legal_paper) lp_read(1, line_lp_slot, line_key, 1, &run.lp_line, lp_record::order_line);
    run.lp_head.lp_flags = (run.lp_head.lp_flags & ~7) | 4;
    line_value_tax(&run.line.value, run.line.qty_despatched, run.line.net_price, &run.line, run.doc_dec,
                   &run.lp_line, &run.lp_head, &run.line_x);
    line_discount_pct(&run.line);
    FXSelect(opdet_file, -1);
    if (!rewritex(opdet_file, run.h_opdet, &run.line, &run.line_x, line_key, 0, sizeof run.line_x)) {
      document_failed("line " + trimmed_right(line_key) + " could not be rewritten with its value");
      break;
    }
    if (run.legal_paper) lp_write(lp_write_rewrite, line_lp_slot, &run.lp_line, lp_record::order_line);
  }
}

void loop_letters_prepare(invoice_run& run) {
  run.letters_due = false;
  run.letter_charges = 0;
  if (!UsingDA0417()) return;
  // The statement account; a blank one is the order's customer.
  const char* account = blank(run.head.customer_stat) ? run.head.customer : run.head.customer_stat;
  if (!run.is_credit && run.letters_on && customer_read(account, &run.letter_cust)) {
    // The categories' table, open for the read when no caller holds it.
    held_table<paycat_handle, 0> categories;
    paycat_rec category{};
    if (!read_paycat_short(run.head_x.payment_category, 0, &category)) category = paycat_rec{};
    const bool customer_refuses = reinterpret_cast<const char*>(&run.letter_cust)[slcust_letter_flag] == 'Y';
    if (category.letters_flag == 'Y' && !customer_refuses) {
      run.letters_due = true;
      if (customer_text_blank(&run.letter_cust, slcust_bank_account, 20) &&
          customer_text_blank(&run.cust_x, slcust_x_bank_account, 20)) {
        bank_log_form(run.letter_cust);
        // The header is held: the operator is told once the document is over.
        tell_after_transaction("bank_system_log", run.letter_cust.customer, 0);
      }
    }
  }
  const bool reprint = run.instant && (run.head.status[0] == '8' || run.head.status[0] == 'C');
  if (!run.letters_due || reprint) return;
  letter_document_total(run, run.h_opdet, run.order_no);
  if (run.vat_reg_kind == 'C') run.inv_gross += run.contra_total;
  if (letter_total_reached(run, run.inv_gross)) {
    letter_charges_total(run.inv_gross + run.letter_vat_total, run.head, run.cust, run.cust_x, run.order_no,
                         run.doc_dec, run.h_opdet, &run.letter_charges);
  }
  run.inv_goods = run.inv_vat = run.inv_gross = run.inv_excise = run.letter_vat_total = 0;
}

void loop_sales_taxes(invoice_run& run, bool reprint) {
  for (char* description : run.stax_desc) description[0] = '\0';
  run.extra_tax = run.extra_tax_fc = 0;
  if (!UsingDA0460()) return;
  // Worked out only: no window is shown inside the document's transaction.
  if (!reprint) tax_details_show(&run.head, &run.head_x, 0);
  const bool foreign = UsingDA0525() && run.doc_curr[0] != '\0' && std::strncmp(run.doc_curr, "   ", 3) != 0 &&
                       std::strncmp(run.doc_curr, run.base_curr.c_str(), 3) != 0;
  double local = 0, used = 0;
  for (int i = 0; i < 3; ++i) {
    const char* stored = run.head_x.stax_code + 4 * i;
    const std::string code = trimmed_right(std::string(stored, strnlen(stored, 3)));
    if (code.empty()) continue;
    const double amount = foreign ? run.head_x.stax_amountf[i] : run.head_x.stax_amount[i];
    local += run.head_x.stax_amount[i];
    used += amount;
    char key[121];
    std::snprintf(key, sizeof key, "%-3.3s", code.c_str());
    cestax_rec row{};
    if (!file_row_or_stop(FileRead(cestax_file, 1, "D", 1, key, 0, &row, 0), "cestax.m")) continue;
    std::snprintf(run.stax_desc[i], sizeof run.stax_desc[i], "%.30s", row.description);
    if (reprint || amount == 0) continue;
    put_padded(run.post_nl, std::string(row.nominal_code, strnlen(row.nominal_code, sizeof row.nominal_code)), 16);
    put_padded(run.post_type, "T", 1);
    put_padded(run.post_vat, "", 3);
    put_padded(run.post_ec_nature, " ", 1);
    put_padded(run.post_ec_flag, "N", 1);
    run.post_amount = amount;
    post_add(run);
  }
  // With a document currency the local total is kept apart and the
  // document's own used.
  run.extra_tax = used;
  run.extra_tax_fc = foreign ? local : 0;
}

void loop_letters_create(invoice_run& run) {
  if (letter_total_reached(run, run.inv_gross)) {
    char saved_date[sizeof run.head.effective_date];
    std::memcpy(saved_date, run.head.effective_date, sizeof saved_date);
    if (!run.instant) std::snprintf(run.head.effective_date, sizeof run.head.effective_date, "%.8s", run.eff_date);
    letter_generation_call call;
    call.amount = run.inv_gross - (UsingDA0417() ? run.letter_charges : 0);
    call.header = &run.head;
    call.document = run.order_no;  // the letter terms are kept under the order
    call.invoice_no = run.inv_no;
    call.invoice_date = run.doc_inv_date;
    call.remit_name = run.remit_name;
    call.decimals = run.doc_dec;
    call.cm_paycat = run.head_x.payment_category;
    call.customer = &run.cust;
    call.customer_ext = &run.cust_x;
    call.currency = run.doc_curr;
    call.line_handle = run.h_opdet;
    call.raised_date = Getsysdate();
    call.vat_list = list_created(&run.letter_vat_list) ? &run.letter_vat_list : nullptr;
    create_payment_letters(call);
    std::memcpy(run.head.effective_date, saved_date, sizeof saved_date);
  }
  if (list_created(&run.letter_vat_list)) list_free(&run.letter_vat_list);
}

void loop_header_complete(invoice_run& run) {
  ophead_rec& head = run.head;
  if (run.da0611_on && run.is_credit && head.status[0] == '7' && !run.journal_path.empty()) {
    std::snprintf(head.invoice_no, sizeof head.invoice_no, "%.10s", run.inv_no);
    acn_post_queue(&head, &run.head_x, run.sl_post, -run.inv_gross, run.journal_path);
  }
  // The batch is listed for the sales ledger's batch posting. The list is a
  // notice only (the ledger posts the batch by its name, listed or not), so
  // a company without it still invoices; the log says the notice is missing.
  if (!run.sl_post && run.sl_item_written && !sl_batch_audit_register(run.batch_name)) {
    const std::string why = "batch " + trimmed_right(run.batch_name) + " not listed for the sales-ledger posting";
    run_log_block("sys_form", "system_error", {{"order_number", 0, run.order_no}, {"error_message", 0, why.c_str()}});
  }
  if (head.status[0] != 'C') head.status[0] = '8';
  std::snprintf(head.invoice_no, sizeof head.invoice_no, "%.10s", run.inv_no);
  std::snprintf(head.invoice_date, sizeof head.invoice_date, "%.8s", run.doc_inv_date);
  if (blank(head.due_date)) {
    std::snprintf(head.due_date, sizeof head.due_date, "%.8s", run.due_date);
    std::snprintf(head.credit_cat, sizeof head.credit_cat, "%.1s", run.doc_credit_ref);
  }
  if (!blank(run.inv_range_code) || !blank(run.crn_range_code))
    std::snprintf(run.head_x.check_no, sizeof run.head_x.check_no, "%.21s", run.range_row);
  std::string key = loop_steps_order_key(run);
  // The postings read other headers through the same handle (the original
  // orders of a consolidated document): the header is placed again, under
  // the lock it already holds, so that the rewrite is its own.
  ophead_rec placed_row{};
  if (ARead(run.h_ophead, readmode::exact, key.data(), 1, lockflag::lock, &placed_row, sizeof placed_row) != 0) {
    document_failed("order " + trimmed_right(key) + " could not be read again to mark it invoiced");
    return;
  }
  FXSelect(ophead_file, -1);
  if (!rewritex(ophead_file, run.h_ophead, &head, &run.head_x, key.c_str(), 0, sizeof run.head_x))
    document_failed("order " + trimmed_right(key) + " could not be marked invoiced");
  if (run.legal_paper) lp_write(lp_write_rewrite, header_lp_slot, &run.lp_head, lp_record::order_header);
  AuditHeaderAmend(0, audit_kind_header, &head);
}
