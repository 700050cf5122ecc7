// The documents of a refund batch in the cash posting.
#include "src/salesledger/cash_posting/cash_refund_documents.h"

#include <cstdio>
#include <memory>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/salesledger/journals/journal_items.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Carries a refund batch's paperwork from the operator's answers to the document list that is
// printed later. cash_refund_questions fills refund_prints and refund_numbers in the shared run
// before posting, and the later steps read them. For one refund, cash_refund_number has to run
// before cash_refund_document, because the document copies the number back out of the first line's
// narrative field.
constexpr int cash_refund_item_instance = 2;
constexpr double cash_refund_order_limit = 999999;

bool cash_refund_by_document(char payment_type) { return payment_type == 'C' || payment_type == 'P'; }

// The first number, asked until it is a number the series can hold; false
// on F1.
bool cash_refund_first_number(char payment_type, double* number) {
  const char* form = "main";
  openform(form);
  char text[16] = "";
  char picture[8];
  std::snprintf(picture, sizeof picture, "S%d", ChequeNoLength());
  const double limit = payment_type == 'P' ? cash_refund_order_limit : cheque_number_limit();
  bool chosen = false;
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield(form, 1, 1, "cheqno", text, picture, 0);
    if (*Getgotkey() == fkey::abandon) break;
    double value = 0;
    // The range is tested before the cast, so only a value within the limit is converted to long.
    // The cast then refuses fractions: 12.5 becomes 12 and differs, so the question is put again.
    if (numchk(text, &value, 0) != 0 || value < 1 || value > limit || value != static_cast<long>(value)) {
      fpopmsg("invalid_cheque_no", 0);
      continue;
    }
    *number = value;
    chosen = true;
    break;
  }
  closform(form);
  return chosen;
}

refund_remittance_line cash_refund_closing_line(const cash_posting& run, const sl_journal_common& row,
                                                const char* type, const char* text, double amount) {
  refund_remittance_line line;
  line.date = field_text(row.date, 8);
  line.type = type;
  line.item = trimmed_right(run.batch);
  line.reference = fmsg(text, 0);
  line.amount = amount;
  return line;
}

}  // namespace

void refund_payment_orders_release::operator()(refund_payment_orders* orders) const {
  salesledger_upper_calls().free_refund_payment_orders(orders);
}

bool cash_refund_questions(cash_posting& run, const slcash_rec& first, bool interactive) {
  const char payment_type = journal_fields(first).blank_104[0];
  if (!interactive) return true;
  char answer[4] = "";
  // Any other key with a blank answer asks again. The abandon key ends only this question, and a
  // blank answer then means no advices.
  for (;;) {
    setkeys(fkey::abandon, 1, fkey::accept, 1, 0);
    getfield("cash_posting", 1, 1, "printrem", answer, "Y1", 0);
    const int key = *Getgotkey();
    if (key == fkey::abandon || key == fkey::accept || !blank(answer, 1)) break;
  }
  run.refund_prints.remittances = answer[0] == 'y' || answer[0] == 'Y';
  if (!cash_refund_by_document(payment_type)) return true;
  double number = 0;
  if (!cash_refund_first_number(payment_type, &number)) return false;
  run.refund_prints.document_type = payment_type;
  run.refund_numbers = refund_numbering(payment_type, number);
  // next_text counts on a copy, so looking at the first number does not use it up and the first
  // refund still takes it.
  run.first_document = run.refund_numbers.next_text();
  return true;
}

bool cash_refund_type_posted(const cash_posting& run, char payment_type) {
  // The batch counts one number series, so with 'C' chosen a 'P' refund is turned down, while a
  // type without documents passes.
  return !run.refunds || !cash_refund_by_document(payment_type) || payment_type == run.refund_prints.document_type;
}

bool cash_refund_number(cash_posting& run, std::vector<slcash_rec>& lines) {
  const char payment_type = journal_fields(lines.front()).blank_104[0];
  if (!run.refunds || !cash_refund_by_document(payment_type)) return true;
  // One number serves the whole refund, so it is taken once before the loop and each line gets the
  // same text, cut or blank-filled to 11 characters, the width cash_refund_document reads.
  const std::string number = run.refund_numbers.take();
  for (slcash_rec& line : lines)
    std::snprintf(journal_fields(line).narrative, sizeof journal_fields(line).narrative, "%-11.11s", number.c_str());
  if (payment_type != 'P') return true;
  // Made on the first payment order and kept for the rest of the batch; the pointer's deleter
  // frees it through the upper calls.
  if (!run.payment_orders) run.payment_orders.reset(salesledger_upper_calls().make_refund_payment_orders());
  return salesledger_upper_calls().refund_payment_order_add(run.payment_orders.get(), lines.front(), number,
                                                            journal_fields(lines.front()).amounts[cash_line_amount]);
}

bool cash_refund_document(cash_posting& run, const std::vector<slcash_rec>& lines, int decimals) {
  const sl_journal_common& first = journal_fields(lines.front());
  const bool numbered = run.refund_prints.document_type != 0 && cash_refund_by_document(first.blank_104[0]);
  if (!run.refund_prints.remittances && !numbered) return true;
  refund_document document;
  document.first = lines.front();
  document.decimals = decimals;
  if (numbered) document.number = field_text(first.narrative, 11);
  if (run.refund_prints.remittances) {
    for (const slcash_rec& line : lines) {
      const sl_journal_common& row = journal_fields(line);
      for (int n = 1; n <= journal_items_per_row; ++n) {
        // Empty slots are skipped rather than ending the loop, so a reference after a gap still
        // prints.
        if (row.references[n][0] == '\0' || row.references[n][0] == ' ') continue;
        // The row's key opens with the six-character batch, so key + 6 starts at the customer,
        // under whom the paid item is looked up.
        std::string key = journal_item_key(row.key + 6, row.references[n]);
        slitem_rec item{};
        // Leaving here drops the document before it reaches the run, so no advice with missing
        // items is kept.
        if (!FileRead(slitem_file_no, cash_refund_item_instance, "D", 1, key.data(), 0, &item, 0)) return false;
        refund_remittance_line paid;
        paid.date = field_text(item.invoice_date, 8);
        paid.type = field_text(item.item_type, 3);
        paid.item = field_text(row.references[n], 11);
        paid.reference = field_text(item.item_reference, 11);
        paid.amount = row.reference_amounts[n];
        document.lines.push_back(paid);
      }
    }
    const double unallocated = first.amounts[cash_line_unallocated];
    // Rounding to 6 decimals keeps arithmetic residue such as 0.0000001 from producing a line; the
    // amount itself is passed on unrounded.
    if (vemoround(unallocated, 6, 0) != 0)
      document.lines.push_back(cash_refund_closing_line(run, first, "REF", "unallocated", unallocated));
    const double discount = vemoround(first.amounts[cash_line_discount], decimals, 0);
    if (discount != 0)
      document.lines.push_back(cash_refund_closing_line(run, first, "DSC", "discount", discount));
  }
  run.refund_documents.push_back(std::move(document));
  return true;
}
