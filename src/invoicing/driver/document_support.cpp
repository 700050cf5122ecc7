// Small routines that several sections of an invoice document share: the EC
// code pairs, the settlement discount spread over the VAT analysis, the
// stock-queue rows of a returned line and the payment-terms texts.
#include "src/invoicing/driver/document_support.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/output/print.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/list/linked_list.h"
#include "src/discounts/tax/vat_analysis.h"
#include "src/invoicing/posting/posting_analysis.h"
#include "src/invoicing/print/print_field_sets.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/orderentry/invoice/print_fields/doc_print_fields.h"
#include "src/stock/rows/stock_key.h"

// Supplies steps that the posting and printing of a document draw on, mostly working through
// fields of the run. The settlement discount takes two steps: settlement_shares leaves a rounded
// share in the VAT rows and names the row to carry the remainder, then spread_settlement_discount
// posts row by row. The queue walk remembers its place per warehouse and product in the caller's
// list, so successive calls move forward. The terms texts read the order's letter terms and need
// document_due_date_and_terms to have set letters_due, due_date and terms_text first.
void reset_ec_code_pairs(char (*pairs)[4], const char* cos_mode) {
  // Four bytes a cell leave a zero after each code, so a set cell reads as two separate
  // one-character strings.
  std::memset(pairs, 0, ec_code_pair_cells * 4);
  const int set = std::strcmp(cos_mode, "YES") == 0 ? 4 : 2;
  for (int cell = 0; cell < set; ++cell) {
    pairs[cell][0] = 'N';
    pairs[cell][2] = ' ';
  }
}

namespace {
bool row_in_use(const vat_analysis_entry& row) { return row.code[0] != '}'; }
}  // namespace

// For example, 10.00 over three rows with equal bases at two decimals gives 3.33 each, a sum of
// 9.99, the first of them as the largest and 0.01 as the difference.
int settlement_shares(double amount, vat_analysis_entry* analysis, int decimals, double* difference) {
  *difference = 0;
  double total = 0;
  for (int i = 0; i < vat_analysis_entries; ++i)
    if (row_in_use(analysis[i]) && analysis[i].other != 0) total += analysis[i].other;
  // Cleared ahead of the return below, so that shares of an earlier amount are not left standing
  // when the bases add up to zero.
  for (int i = 0; i < vat_analysis_entries; ++i)
    if (row_in_use(analysis[i])) analysis[i].spare = 0;
  if (total == 0) return -1;
  double sum = 0;
  int largest = -1;
  for (int i = 0; i < vat_analysis_entries; ++i) {
    vat_analysis_entry& row = analysis[i];
    if (!row_in_use(row) || row.other == 0) continue;
    row.spare = vemoround(amount * row.other / total, decimals, 0);
    // Rounded at each step, since binary fractions piling up could otherwise show as a difference
    // that is not there.
    sum = vemoround(sum + row.spare, decimals, 0);
    if (largest < 0 || std::fabs(row.spare) > std::fabs(analysis[largest].spare)) largest = i;
  }
  if (largest >= 0 && sum != amount) *difference = amount - sum;
  return largest;
}

void spread_settlement_discount(invoice_run& run) {
  // Kept aside because post_amount is overwritten with each share before post_add.
  const double amount = run.post_amount;
  double difference = 0;
  const int largest = settlement_shares(amount, run.vat_analysis, run.doc_dec, &difference);
  for (int i = 0; i < vat_analysis_entries; ++i) {
    const vat_analysis_entry& row = run.vat_analysis[i];
    if (!row_in_use(row) || row.other == 0 || row.spare == 0) continue;
    // With 3.33 in three rows and 0.01 left over, the row at largest posts 3.34 and the others
    // 3.33.
    run.post_amount = row.spare + (i == largest ? difference : 0);
    const bool blank_code = std::strncmp(row.code, "   ", 3) == 0 || row.code[0] == '\0';
    std::snprintf(run.post_vat, sizeof run.post_vat, "%.3s", blank_code ? run.def_vat_code : row.code);
    post_add(run);
  }
}

namespace {
constexpr int queue_row_length = 388;
constexpr int queue_item_length = 56;  // warehouse and product key (23), queue row key (33)
constexpr int queue_list_key = 23;
}  // namespace

int next_queue_row_of_order(invoice_run& run, int stque, char* row, const opdet_rec& line, LinkedList* list) {
  (void)run;
  char item[queue_item_length] = {};
  set_stock_key(item, line.warehouse, line.product);
  char list_key[queue_list_key + 1] = {};
  std::memcpy(list_key, item, queue_list_key);
  char stored[queue_item_length] = {};
  const bool known = list_read(list, "D", 0, list_key, stored) == -1;
  char key[121] = {};
  if (known) {
    std::snprintf(key, sizeof key, "%.32s", stored + queue_list_key);
    // Places the walk at the row the list remembers.
    if (!document_placed(ARead(stque, 1, key, 1, 0, row, queue_row_length), "the cost queue")) return 0;
  }
  // The queue row's order number stands at byte 72.
  int found = 0;
  int status;
  while ((status = ARead(stque, 2, key, 1, 0, row, queue_row_length)) >= 0) {
    // Warehouse and product fill the first 22 bytes; a row that differs there means the walk has
    // left the product's queue.
    if (std::strncmp(row, item, 22) != 0) break;
    if (std::strncmp(row + 72, line.order_no, 10) == 0) {
      found = -1;
      break;
    }
  }
  // A queue that fails mid-walk has not shown the line's row is missing.
  if (!row_read(status, "the cost queue")) return 0;
  // Keeps the last row reached, found or not, so the next line of this product reads on behind it;
  // the returns above for a failed read leave the list as it was.
  std::snprintf(item + queue_list_key, queue_item_length - queue_list_key, "%.32s", row);
  if (known)
    list_rewrite(list, item);
  else
    list_write(list, item);
  return found;
}

namespace {

// The customer's payment days (three characters each at 725, 728, 731);
// false when all three are blank.
bool customer_payment_days(const slcust_rec& customer, char (&days)[3][4]) {
  // Reads bytes 725 to 733 straight from the row, so the layout of slcust_rec ahead of them must
  // not shift.
  const char* row = reinterpret_cast<const char*>(&customer);
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    std::snprintf(days[i], sizeof days[i], "%.3s", row + 725 + 3 * i);
    for (const char* c = days[i]; *c; ++c)
      if (*c != ' ') any = true;
  }
  return any;
}


}  // namespace

void print_payment_types(invoice_run& run, const char* block) {
  letter_terms_session terms;
  char days[3][4];
  const bool by_due_date = customer_payment_days(run.cust, days);
  std::deque<std::string> texts;  // the bound values stay in place until printed
  // Runs on over the terms without restarting: the first term prints with slots 1 and 2, the
  // second with 1 to 4, so earlier texts must still be alive.
  int slots = 0;
  letter_term_rec term{};
  letter_term_ext term_x{};
  std::snprintf(term.key, sizeof term.key, "%-10.10s", run.order_no);  // from the order's first term
  while (next_letter_term(run.order_no, 0, &term, &term_x) == 1) {
    texts.push_back(paytype_description(term_x.payment_type));
    usefield(++slots, "payment_type_desc", 0, texts.back().c_str(), "C");
    if (!by_due_date) {
      texts.push_back(std::string(term.terms, strnlen(term.terms, sizeof term.terms)));
    } else {
      std::snprintf(run.due_date, sizeof run.due_date, "%s",
                    letter_due_date(days, run.doc_inv_date, std::atoi(term.terms), run.head_x.payment_category, 0,
                                    run.cust_x.forbid_dates, ""));
      char number[16];
      // Pads to at least three digits: a due date 7 days after the invoice date prints as 007.
      std::snprintf(number, sizeof number, "%-3.3ld", datchk(run.due_date) - datchk(run.doc_inv_date));
      texts.push_back(number);
    }
    usefield(++slots, "payment_type_terms", 0, texts.back().c_str(), "C");
    printout(block, slots);
  }
}

void payment_terms_texts(invoice_run& run, int* slot) {
  if (!cm_installed()) return;
  if (!run.is_credit) {
    run.terms1[0] = run.terms2[0] = '\0';
    if (run.letters_due) {
      letter_terms_session terms;
      letter_term_rec term{};
      letter_term_ext term_x{};
      std::snprintf(term.key, sizeof term.key, "%-10.10s", run.order_no);
      int count = 0;
      bool first_at_once = false;
      while (next_letter_term(run.order_no, 0, &term, &term_x) == 1) {
        if (count++ == 0) first_at_once = std::atoi(term.terms) == 0;
      }
      // Terms of 0, 30 and 60 days put the first message in terms1 and a 2 with the second message
      // in terms2; terms of 30 and 60 fill only terms1, beginning with 2.
      if (first_at_once) {
        std::snprintf(run.terms1, sizeof run.terms1, "%.20s", fmsg("recibo_msg1", 0));
        std::snprintf(run.terms2, sizeof run.terms2, "%d%-20.20s", count - 1, fmsg("recibo_msg2", 0));
      } else {
        std::snprintf(run.terms1, sizeof run.terms1, "%d%-20.20s", count, fmsg("recibo_msg2", 0));
      }
    } else {
      std::snprintf(run.terms1, sizeof run.terms1, "%.20s", fmsg("due_no_lett", run.due_date, 0));
    }
    use_print_field(slot, "terms1", 0, run.terms1, "C");
    use_print_field(slot, "terms2", 0, run.terms2, "C");
  }
  // Credit notes come straight here and declare this field alone.
  use_print_field(slot, "pay_term_desc", 0, run.terms_text, "C");
}
