// Supplier letters of a purchase document: the terms' amounts, the split
// by the payment type's maximum, the letter rows and their audit rows.
#include "src/cheques/letters/suppliers/supplier_letter_generation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cheques/details/payment_types.h"
#include "src/cheques/letters/payment_letter_rows.h"
#include "src/cheques/letters/postings/posting_matrix.h"
#include "src/cheques/letters/suppliers/supplier_letters.h"
#include "src/cheques/terms/due_dates.h"
#include "src/cheques/terms/order_terms.h"
#include "src/common/system_log.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/number_series.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/purchasing/supplier_table.h"

namespace {

constexpr int supplier_letter_instance = 2;
constexpr int supplier_print_record = 15;
// Fields of the supplier row the letters copy.
constexpr std::size_t supplier_payment_days = 169;  // three three-byte texts
// These are byte offsets into the raw supplier and payment type rows, so a change to either layout
// has to be followed here.
constexpr std::size_t supplier_forbid_code = 166;
constexpr std::size_t supplier_code_field = 163;
// In the order write_letter takes them: account, code, name, branch.
constexpr std::size_t supplier_bank_fields[] = {270, 248, 292, 324};
constexpr std::size_t paytype_forbid_code = 56;

// Amounts are compared after rounding to six decimals, so that a floating-point remainder such as
// 0.0000000001 counts as zero and makes no further letter.
double supplier_round6(double value) { return vemoround(value, 6, 0); }

// A term's amount of the document, 0 for a balance term or none.
double supplier_term_amount(const term_item& term, double amount, int decimals) {
  // A percentage goes before a fixed amount when a term has both: 30 percent of 1000.00 gives
  // 300.00, whatever term.amount says.
  if (supplier_round6(term.percentage) > 0) return vemoround(amount * term.percentage / 100, decimals, 0);
  if (term.amount > 0) return vemoround(term.amount, decimals, 0);
  return 0;
}

// The 'B' counts only when the term has neither percentage nor amount, so a balance term adds
// nothing to the sum the balance is worked out from.
bool supplier_term_is_balance(const term_item& term) {
  return supplier_round6(term.percentage) <= 0 && term.amount <= 0 && term.balance_ind[0] == 'B';
}

std::string supplier_row_text(const plsupp_rec& supplier, std::size_t offset, std::size_t width) {
  return field_text(reinterpret_cast<const char*>(&supplier) + offset, width);
}

// Letters in the supplier's currency: the document's rates convert each
// letter, and the last one takes what is left of the document's currency
// amount, so the letters add up to it.
struct supplier_currency_amounts {
  bool kept = false;      // the three currency switches
  std::string currency;   // the document's; blank: the base currency
  int decimals = 2;
  double so_far = 0;

  // The rates are set up once for the document. Later into reads them from current_conversion,
  // which is shared and not a member, so no other conversion may be set up between the letters.
  supplier_currency_amounts(const supplier_letters_call& call, const plsupp_rec& supplier)
      : kept(UsingDA0417() && UsingDA0659() && UsingDA0766()),
        currency(field_text(supplier.currency, sizeof supplier.currency)) {
    if (!kept || currency.empty()) return;
    currency_convert_rates(currency.c_str(), BaseCurr(), call.rate, call.rate_operator.c_str(), call.cross_rate,
                           call.cross_operator.c_str(), call.document_date.c_str(), "", 0, 0);
    decimals = currency_value_decimals(currency.c_str(), -1);
    // A negative answer gives no usable number of decimals, so the document's own are taken.
    if (decimals < 0) decimals = call.decimals;
  }
  // The letter's amount in the document's currency, with its rates.
  void into(const supplier_letters_call& call, double amount, bool last, cmpllet_rec& row,
            cmpllet_xstruct& extension) {
    // Without a foreign currency the letter carries its base amount unchanged, at rate 1 and with
    // no cross rate.
    if (!kept || currency.empty()) {
      row.currency_amount = amount;
      extension.rate = 1.0;
      set_row_text(extension.rate_operator, "*");
      extension.cross_rate = 0;
      return;
    }
    // Rounding each letter by itself could miss the document's total. For 100.00 in three equal
    // letters, two convert to 33.33 each and the last takes 100.00 - 66.66 = 33.34. The letters
    // must therefore come in order, with last set on the final one.
    row.currency_amount = last ? vemoround(call.currency_amount - so_far, decimals, 0)
                               : currency_convert(amount, &current_conversion, decimals);
    so_far += row.currency_amount;
    extension.rate = current_conversion.exchange_rate1;
    set_row_text(extension.rate_operator, field_text(current_conversion.operator1, 1));
    extension.cross_rate = current_conversion.exchange_rate2;
    set_row_text(extension.cross_operator, field_text(current_conversion.operator2, 1));
  }
};

// The running state of one document's letters. It keeps a reference to the call, which must
// outlive it.
struct supplier_generation {
  const supplier_letters_call& call;
  supplier_currency_amounts currency;
  int sequence = 0;
  int written = 0;

  // Draws the next number, fills and writes the letter, then adds its print entry and audit row.
  // On false the caller has to fail the transaction, since the letter row may already be written.
  bool write_letter(const term_item& term, const paytype_rec& type, const char* type_ext_code, double amount,
                    bool last) {
    const plsupp_rec& supplier = *call.supplier;
    char number[8] = {};
    if (!NextSeqKey("CMPLLETTNO", number, 6)) return false;
    cmpllet_rec row{};
    cmpllet_xstruct extension{};
    std::snprintf(row.letter_number, sizeof row.letter_number, "%-6.6s", number);
    char key2[24];
    std::snprintf(key2, sizeof key2, "%-8.8s%-10.10s", supplier.supplier, call.document.c_str());
    // One copy fills supplier and runs on into reference, so the two fields must stay side by side
    // in this order. Both parts are padded with blanks.
    std::memcpy(row.supplier, key2, sizeof row.supplier + sizeof row.reference);
    set_row_text(row.own_reference, call.own_reference.empty() ? call.document : call.own_reference);
    // Counted up before use, so the first letter is "001"; the remainder keeps three digits, and a
    // thousandth letter would get "000".
    std::snprintf(row.sequence, sizeof row.sequence, "%03u", static_cast<unsigned>(++sequence) % 1000u);
    set_row_text(row.document_date, call.document_date);
    char days[3][4] = {};
    for (int i = 0; i < 3; ++i)
      std::snprintf(days[i], sizeof days[i], "%s", supplier_row_text(supplier, supplier_payment_days + 3 * i, 3).c_str());
    // Terms text that does not start with a number counts as 0 in atoi. Both the supplier's and
    // the payment type's forbid codes go into the date.
    set_row_text(row.due_date, letter_due_date(days, call.document_date.c_str(), std::atoi(term.terms),
                                               call.method.c_str(), 0,
                                               supplier_row_text(supplier, supplier_forbid_code, 2).c_str(),
                                               type_ext_code));
    set_row_text(row.raised_date, Getsysdate());
    set_row_text(row.status, call.status.empty() ? field_text(type.acceptance, sizeof type.acceptance) : call.status);
    set_row_text(row.bank_account, supplier_row_text(supplier, supplier_bank_fields[0], 21));
    set_row_text(row.bank_code, supplier_row_text(supplier, supplier_bank_fields[1], 21));
    set_row_text(row.bank_name, supplier_row_text(supplier, supplier_bank_fields[2], 31));
    set_row_text(row.bank_branch, supplier_row_text(supplier, supplier_bank_fields[3], 31));
    set_row_text(row.currency, field_text(supplier.currency, sizeof supplier.currency));
    set_row_text(row.supplier_code, supplier_row_text(supplier, supplier_code_field, 2));
    set_row_text(row.payment_method, call.method);
    set_row_text(row.payment_type, field_text(term.payment_type, sizeof term.payment_type));
    set_row_text(row.payment_category, call.method);
    row.amount = row.outstanding = amount;
    // Adds to the running currency total, so it must be called exactly once for each letter.
    currency.into(call, amount, last, row, extension);
    row.document_amount = call.amount;
    set_row_text(row.caller_code, call.caller_code);
    set_row_text(extension.presenting_bank, call.bank_code);
    FXSelect(cmpllet_file, -1);
    if (!FileWritex(cmpllet_file, supplier_letter_instance, -1, &row, &extension, 0, 0, sizeof extension)) {
      char status[16];
      std::snprintf(status, sizeof status, "%d", *Geterrcode());
      syslog_entry(fmsg("supplier_letter_unwritten", number, call.document.c_str(), status, 0), nullptr);
      return false;
    }
    if (call.print_list) {
      char entry[supplier_print_record + 1];
      std::snprintf(entry, sizeof entry, "%-8.8s%-6.6s", supplier.supplier, number);
      list_write(call.print_list, entry);
    }
    // A failed audit row fails the letter too, so that neither stands without the other.
    if (UsingDA0417() && !write_audit(row)) return false;
    ++written;
    return true;
  }

  bool write_audit(const cmpllet_rec& row) {
    supplier_letter_audit_rec audit{};
    std::snprintf(audit.letter_status, sizeof audit.letter_status, "%-10.10s%c", row.letter_number, row.status[0]);
    // Supplier "ABC" and letter "000123" give "ABC", five blanks, "CP", "000123" and two blanks.
    std::snprintf(audit.item_key, sizeof audit.item_key, "%-8.8sCP%-8.8s", call.supplier->supplier,
                  row.letter_number);
    set_row_text(audit.reference, field_text(row.own_reference, sizeof row.own_reference));
    set_row_text(audit.document_date, field_text(row.document_date, sizeof row.document_date));
    set_row_text(audit.due_date, field_text(row.due_date, sizeof row.due_date));
    std::string account;
    posting_account_for_status(row.payment_type, row.status[0], 'P', letter_party{}, call.bank_code.c_str(), account);
    set_row_text(audit.status_account, account);
    // When the lookup leaves the account empty, the call's posting account is used here, while
    // status_account above stays blank.
    set_row_text(audit.posting_account, account.empty() ? call.posting_account : account);
    audit.amount = row.amount;
    audit.negative_amount = -row.amount;
    set_row_text(audit.payment_type, field_text(row.payment_type, sizeof row.payment_type));
    set_row_text(audit.document_reference, call.document);
    held_table<supplier_letter_audit_file, 1> audits;
    return AWrite(supplier_letter_audit_file(0, 0), &audit, sizeof audit, 0) == dbstatus::ok;
  }
};

}  // namespace

// A list used before is freed first, so the same variable can serve several runs.
void supplier_print_list_create(LinkedList* list) {
  if (list_created(list)) list_free(list);
  list_create_unique(list, supplier_print_record, supplier_print_record - 1);
}

// Works in two passes: the first sums the percentage and fixed terms to find the balance, the
// second writes the letters. For 1000.00 with a 30 percent term, a balance term and a type maximum
// of 400.00, the balance is 700.00 and the letters are 300.00, 400.00 and 300.00.
int supplier_letter_terms(const supplier_letters_call& call) {
  if (!call.supplier) return -1;
  std::vector<term_item> terms;
  char key[24];
  std::snprintf(key, sizeof key, "%-8.8s%-10.10s", call.supplier->supplier, call.order_no.c_str());
  term_item term{};
  // An order without terms (or without a terms table) pays by the
  // supplier's terms; terms that cannot be read (the order's or the
  // supplier's) are not a document without terms.
  const auto walk_ended = [] { return *Geterrcode() >= 0 || dbstatus::no_row(*Geterrcode()); };
  const auto unreadable = [&] {
    char status[16];
    std::snprintf(status, sizeof status, "%d", *Geterrcode());
    syslog_entry(fmsg("supplier_terms_unreadable", call.document.c_str(), status, 0), nullptr);
    return -1;
  };
  if (!call.order_no.empty()) {
    for (bool first = true; next_supplier_term("PO", key, first, &term); first = false) terms.push_back(term);
    if (!walk_ended()) return unreadable();
  }
  // The supplier's terms replace the order's and are never mixed with them: one term found on the
  // order is enough to skip this.
  if (terms.empty()) {
    std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", call.method.c_str(), call.terms_class.c_str(),
                  call.sales_type.c_str());
    for (bool first = true; next_supplier_term("PL", key, first, &term); first = false) terms.push_back(term);
    if (!walk_ended()) return unreadable();
  }
  double others = 0;
  for (const term_item& t : terms) others += supplier_term_amount(t, call.amount, call.decimals);
  // Can be zero or negative when the other terms reach or pass the document's amount; the balance
  // term is then skipped below.
  const double balance = call.amount - others;
  // Opened only once the terms are read, and it covers all the letters, so a failure at a later
  // letter also undoes the earlier ones.
  TransactionScope letters;
  supplier_generation generation{call, supplier_currency_amounts(call, *call.supplier)};
  double total = 0;
  double lettered = 0;
  for (const term_item& t : terms) {
    // Terms left over once the document is covered make no letters.
    if (supplier_round6(total) >= supplier_round6(call.amount)) break;
    double amount = supplier_term_is_balance(t) ? balance : supplier_term_amount(t, call.amount, call.decimals);
    if (supplier_round6(amount) <= 0) continue;
    // Cuts the term that would pass the document's amount: with 60 and 50 percent of 1000.00, the
    // second term gets 400.00 instead of 500.00.
    if (supplier_round6(total + amount) > supplier_round6(call.amount)) amount = call.amount - total;
    total += amount;
    paytype_rec type{};
    paytype_xstruct type_ext{};
    // Read for each term before its first letter, as the type gives the maximum, the forbid code
    // and the default status.
    if (!read_paytype(t.payment_type, &type, &type_ext)) {
      letters.fail("a supplier letter's payment type is not on file");
      // Inside a caller's document the operator is told once it is over.
      tell_after_transaction("payment_type_missing", t.payment_type, 0);
      return -1;
    }
    char type_code[3] = {};
    std::snprintf(type_code, sizeof type_code, "%.2s", reinterpret_cast<const char*>(&type) + paytype_forbid_code);
    const double maximum = supplier_round6(type.maximum_amount);
    // A term above the type's maximum becomes letters of at most the maximum.
    for (double left = amount; supplier_round6(left) > 0;) {
      // A maximum of zero or less means no limit. With a maximum of 400.00, a term of 700.00
      // becomes 400.00 and then 300.00.
      const double letter = vemoround(maximum > 0 && maximum < left ? maximum : left, call.decimals, 0);
      lettered += letter;
      // Measured against the whole document and not the term, with this letter already counted, so
      // the final letter of an earlier term does not take the currency remainder.
      const bool last = supplier_round6(call.amount - lettered) <= 0;
      if (!generation.write_letter(t, type, type_code, letter, last)) {
        letters.fail("a supplier letter could not be written");
        return -1;
      }
      left -= letter;
    }
  }
  if (!letters.commit()) return -1;
  // Zero is a valid answer, for instance when no terms were found; only -1 means failure.
  return generation.written;
}
