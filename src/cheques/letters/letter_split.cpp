// The split of an invoice amount into letters by its letter terms.
#include "src/cheques/letters/letter_split.h"

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/output/messages.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/cheques/letters/letter_charges.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/using_da.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

// Takes the caller's terms or reads the document's, then walks them in order and hands finished
// letters to the writer while the totals build up in the result. Without the cash-management
// tables a term is just a percentage. With them a first pass works out what the balance term
// receives, and a second pass applies payment type, charges, minimum and maximum. What is still
// open is measured against the letters already emitted, so the order of the terms matters. If no
// letter comes out, one letter for the whole amount is made instead.
constexpr int customer_minimum_offset = 761;
constexpr double no_maximum = 1e14;

using term_row = split_term;

std::optional<std::vector<term_row>> terms_of(const char* document) {
  letter_terms_session table;
  std::vector<term_row> terms;
  term_row term;
  letter_term_key(term.row.key, document, "");
  while (next_letter_term(document, lockflag::none, &term.row, &term.ext)) terms.push_back(term);
  // Terms that cannot be read are no document without terms: its letters
  // would be one for the whole amount.
  if (*Geterrcode() < 0 && !dbstatus::no_row(*Geterrcode())) return std::nullopt;
  return terms;
}

enum class term_kind { none, percentage, fixed, balance };

// The first match wins: a term with 30 percent and a fixed amount of 200 counts as a percentage,
// and the 200 is ignored. A term of kind none gets the value 0 and so makes no letter.
term_kind letter_split_kind_of(const term_row& term) {
  if (term.row.percentage > 0) return term_kind::percentage;
  if (term.ext.amount > 0) return term_kind::fixed;
  if (term.ext.balance_ind[0] == 'B' || term.ext.balance_ind[0] == 'b') return term_kind::balance;
  return term_kind::none;
}

bool type_includes_charges(const paytype_rec& type) { return type.reserved_39[0] == 'I'; }

double maximum_of(const paytype_rec& type, const slcust_xstruct* extension) {
  // The smaller positive limit wins: 5000 on the type and 3000 on the customer give 3000. A zero
  // on either side sets no limit from that side.
  double maximum = type.maximum_amount > 0 ? type.maximum_amount : no_maximum;
  if (extension && extension->maximum_value > 0 && extension->maximum_value < maximum)
    maximum = extension->maximum_value;
  return maximum;
}

}  // namespace

double customer_minimum(const slcust_rec& customer) {
  double minimum = 0;
  // Copied bytewise because offset 761 is not a multiple of eight, so a double read in place could
  // be misaligned. The offset has to follow any change in the record's layout.
  std::memcpy(&minimum, reinterpret_cast<const char*>(&customer) + customer_minimum_offset, sizeof minimum);
  return minimum > 0 ? minimum : 0;
}

split_result split_letters(const letter_split_input& input, const std::function<void(const split_letter&)>& write) {
  split_result result;
  const int d = input.decimals;
  const double amount = input.amount;
  const bool cash_tables = UsingDA0417() != 0;
  const double minimum = customer_minimum(*input.customer);
  // The document is read only when the caller's pointer is null; a list that is given but empty
  // counts as having no terms.
  const std::optional<std::vector<term_row>> read_terms = input.terms ? *input.terms : terms_of(input.document);
  if (!read_terms) {
    dbi_failx("the letter terms of a document could not be read (oplttrm.m)");
    result.stopped = true;
    return result;
  }
  const std::vector<term_row>& terms = *read_terms;

  // Rounds before adding, so that the total equals the sum of the net amounts the writer was
  // given. Charges stay out of the total because later terms compare it with the bare invoice
  // amount.
  auto emit = [&](split_letter letter) {
    letter.amount = vemoround(letter.amount, d, 0);
    letter.net_amount = vemoround(letter.net_amount, d, 0);
    result.total += letter.net_amount;
    ++result.letters;
    write(letter);
  };

  // What the percentage and fixed terms take; the balance term has the rest.
  double balance = 0;
  // For 1000 with terms of 30 percent, fixed 200 and balance, this pass finds 300 and 200 and
  // leaves a balance of 500, wherever the balance term stands in the list.
  if (cash_tables) {
    double percentages = 0, fixed = 0;
    bool has_balance = false;
    for (const term_row& term : terms) {
      const term_kind kind = letter_split_kind_of(term);
      const double value = kind == term_kind::percentage ? vemoround(amount * term.row.percentage / 100, d, 0)
                           : kind == term_kind::fixed    ? term.ext.amount
                                                         : 0;
      if (kind == term_kind::balance) has_balance = true;
      if (value > amount - percentages - fixed) continue;
      (kind == term_kind::percentage ? percentages : fixed) += value;
    }
    if (has_balance) balance = amount - percentages - fixed;
  }

  std::string first_type_below;
  for (const term_row& term : terms) {
    split_letter letter;
    letter.term = term.row;
    letter.term_ext = term.ext;
    if (!cash_tables) {
      letter.amount = letter.net_amount = vemoround(amount * term.row.percentage / 100, d, 0);
      // A share below the minimum is dropped and not added to another letter. If all shares are
      // dropped, the total stays 0 and the whole-amount letter below takes their place.
      if (letter.amount <= 0 || letter.amount < minimum) continue;
      emit(letter);
      continue;
    }
    const double unassigned = vemoround(amount - result.total, d, 0);
    double value = 0;
    switch (letter_split_kind_of(term)) {
      case term_kind::percentage: value = vemoround(amount * term.row.percentage / 100, d, 0); break;
      case term_kind::fixed: value = vemoround(term.ext.amount, d, 0); break;
      case term_kind::balance: value = balance > 0 ? balance : 0; break;
      case term_kind::none: break;
    }
    // A term asking for more than is left gets the rest. For 1000 with fixed 700, fixed 500 and
    // balance, the first pass skips the 500 and sets the balance to 300; here the second term
    // takes that 300, so the balance must go to 0 or it would be given out twice.
    if (letter_split_kind_of(term) != term_kind::balance && value > unassigned) {
      value = unassigned;
      balance = 0;
    }
    paytype_xstruct type_ext{};
    if (!read_paytype(term.ext.payment_type, &letter.pay_type, &type_ext))
      aborterr(fmsg("payment_type_missing", term.ext.payment_type, 0));
    // Kept before the zero check, so that the whole-amount letter has a payment type even when no
    // term produced a letter.
    result.last_type = letter.pay_type;
    result.last_type_charges = !blank(letter.pay_type.charge_code, sizeof letter.pay_type.charge_code);
    if (vemoround(value, d, 0) <= 0) continue;

    double charges = 0;
    if (result.last_type_charges && value >= minimum) {
      apply_letter_charges(value, letter.pay_type, input.work_handle, d, &charges, input.tax_list, input.currency);
      result.charges += charges;
    }
    const double with_charges = value + charges;
    const double letter_amount = type_includes_charges(letter.pay_type) ? with_charges : value;

    // The first payment type below the minimum only loses its letters; a different second one
    // stops the split. Letters emitted earlier have already reached the writer, so the caller has
    // to look at stopped.
    if (minimum > letter_amount) {
      const std::string type(letter.pay_type.code, strnlen(letter.pay_type.code, 4));
      if (first_type_below.empty()) first_type_below = type;
      if (type == first_type_below) continue;
      tell_after_transaction("cant_continue", 0);
      result.stopped = true;
      return result;
    }

    const double maximum = maximum_of(letter.pay_type, input.customer_ext);
    const long unit = static_cast<long>(maximum);
    // The test on unit also keeps a maximum below 1 from causing a division by zero further down.
    if (letter_amount <= maximum || unit < 1) {
      letter.amount = letter_amount;
      letter.net_amount = value;
      emit(letter);
      continue;
    }
    // Letters of the maximum; a remainder below the minimum joins the last.
    const long whole = static_cast<long>(with_charges);
    const bool remainder = whole % unit != 0;
    long count = whole / unit + (remainder ? 1 : 0);
    // With 2500 and a maximum of 1000 the count is 3 and the letters are 1000, 1000 and 500. A
    // minimum of 600 is above that 500, so the count drops to 2 and the last letter becomes 1500,
    // over the maximum.
    if (remainder && minimum > with_charges - (count - 1) * maximum) --count;
    if (count < 1) count = 1;
    for (long i = 1; i <= count; ++i) {
      const bool last = i == count && remainder;
      letter.amount = last ? with_charges - (count - 1) * maximum : maximum;
      // When there is a remainder, the last letter carries the difference between amount and net
      // amount, which is the charges.
      letter.net_amount = last ? value - (count - 1) * maximum : maximum;
      emit(letter);
    }
  }

  if (vemoround(result.total, d, 0) > 0) return result;
  // One letter for the whole amount.
  split_letter letter;
  if (!terms.empty()) {
    letter.term = terms.back().row;
    letter.term_ext = terms.back().ext;
  }
  // Without the cash-management tables no payment type was read, so this one is still empty.
  letter.pay_type = result.last_type;
  letter.whole_amount = true;
  letter.amount = letter.net_amount = vemoround(amount, d, 0);
  if (cash_tables && result.last_type_charges) {
    double charges = 0;
    apply_letter_charges(letter.amount, result.last_type, input.work_handle, d, &charges, input.tax_list,
                         input.currency);
    result.charges += charges;
  }
  result.total = 0;
  emit(letter);
  return result;
}
