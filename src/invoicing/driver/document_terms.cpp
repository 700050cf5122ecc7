// The due date and payment-terms text of an invoice document.
#include "platform/core/values/strings.h"
#include "src/invoicing/driver/document_terms.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "src/cheques/terms/due_dates.h"
#include "src/cheques/held_table.h"
#include "src/cheques/letters/letter_dates.h"
#include "src/cheques/letters/letter_terms.h"
#include "src/cheques/letters/letters_installed.h"
#include "src/cheques/details/payment_categories.h"
#include "src/cheques/terms/payment_terms_sets.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/tables/slcust_table.h"

namespace {

template <std::size_t N>
void set_text(char (&to)[N], const char* from) {
  std::snprintf(to, N, "%s", from ? from : "");
}

// The customer's three payment days (two characters each at 725, 728, 731).
struct payment_days {
  char days[3][4] = {};
  bool any = false;
};
payment_days document_terms_customer_payment_days(const slcust_rec& customer) {
  payment_days result;
  const char* row = reinterpret_cast<const char*>(&customer);
  for (int i = 0; i < 3; ++i) {
    std::snprintf(result.days[i], sizeof result.days[i], "%.3s", row + 725 + 3 * i);
    if (!blank(result.days[i], 3)) result.any = true;
  }
  return result;
}
// "Y" at byte 744 stops payment letters for the customer.
bool letters_stopped(const slcust_rec& customer) { return reinterpret_cast<const char*>(&customer)[744] == 'Y'; }

// The category as far as the due date needs it: letters flag and
// instalments, from the cash-management category or the payment method.
struct category {
  char letters_flag = '\0';
  int instalments = 0;
};

category read_category(invoice_run& run) {
  held_table<paycat_handle, 0> categories;
  category result;
  std::memset(run.pay_cat_row, 0, sizeof run.pay_cat_row);
  if (UsingDA0417()) {
    paycat_rec row{};
    if (read_paycat_short(run.head_x.payment_category, 0, &row) != 1) std::memset(&row, 0, sizeof row);
    std::memcpy(run.pay_cat_row, &row, sizeof row);
    result.letters_flag = row.letters_flag;
    result.instalments = row.instalments;
  } else {
    char method[3];
    std::snprintf(method, sizeof method, "%.2s", run.head.unused_591);
    paymeth_rec row{};
    if (read_paycat(method, 0, &row) != 1) std::memset(&row, 0, sizeof row);
    std::memcpy(run.pay_cat_row, &row, sizeof row);
    result.letters_flag = row.letters_flag;
    result.instalments = row.instalments;
  }
  return result;
}

bool last_instalment_key() { return std::strcmp(SysKeyValue("SLCPINDD", "00"), "LAST") == 0; }

// The payment-terms set key of the document (category or method, terms
// class, sales type), with the last instalment's number when asked.
std::string terms_key(const invoice_run& run, int instalments, bool with_instalment) {
  char key[32];
  if (UsingDA0417())
    std::snprintf(key, sizeof key, "%-4.4s%-8.8s%-2.2s", run.head_x.payment_category, run.head.pay_terms,
                  run.head.pay_terms_seq);
  else
    std::snprintf(key, sizeof key, "%-2.2s%-8.8s%-2.2s", run.head.unused_591, run.head.pay_terms,
                  run.head.pay_terms_seq);
  std::string result = key;
  if (with_instalment && UsingDA0417() && last_instalment_key()) {
    char number[16];
    std::snprintf(number, sizeof number, "%3.3d", instalments - 1);
    result += number;
  }
  return result;
}

// The first row of the terms set at or after the key; its days text and
// description. False when the set has no row there.
struct terms_row {
  char days[4] = "";
  char description[23] = "";
};
bool read_terms_row(const std::string& key, terms_row& out) {
  held_table<payterms_handle, 0> sets;
  if (UsingDA0417()) {
    cm_payterms_rec row{};
    char position[sizeof row.set_key + sizeof row.term_no] = {};
    std::snprintf(position, sizeof position, "%s", key.c_str());
    std::memcpy(row.set_key, position, sizeof position);
    if (!next_payterms_cm(key.substr(0, cm_payterms_set_key_length).c_str(), 0, &row)) return false;
    std::snprintf(out.days, sizeof out.days, "%.3s", row.terms);
    std::snprintf(out.description, sizeof out.description, "%.21s", row.description);
    return true;
  }
  payterms_rec row{};
  if (!payterms_exists_sl(key.c_str(), 0, &row)) return false;
  std::snprintf(out.days, sizeof out.days, "%.3s", row.terms);
  std::snprintf(out.description, sizeof out.description, "%.21s", row.description);
  return true;
}

int days_of(const char* days_text, const invoice_run& run) {
  return blank(days_text, 3) ? std::atoi(run.cred_cat.c_str() + (run.cred_cat.empty() ? 0 : 1)) : std::atoi(days_text);
}

// The due date from a term's days: the letters rule with the
// cash-management tables, else the terms rule of "SLCREDCAT"'s kind.
void due_date_from_days(invoice_run& run, const payment_days& days, const char* days_text) {
  if (UsingDA0417()) {
    // The payment types here keep no forbidden-dates code: only the customer's applies.
    set_text(run.due_date, letter_due_date(days.days, run.doc_inv_date, std::atoi(days_text),
                                           run.head_x.payment_category, 0, run.cust_x.forbid_dates,
                                           ""));
    return;
  }
  const std::string kind = run.cred_cat.substr(0, 1);
  char day_list[13];
  std::snprintf(day_list, sizeof day_list, "%-4.4s%-4.4s%-4.4s", days.days[0], days.days[1], days.days[2]);
  set_text(run.due_date, terms_due_date(kind.c_str(), day_list, run.doc_inv_date, days_of(days_text, run), 0));
}

// The due date from the order's letter terms, else from its payment terms.
void instalment_due_date(invoice_run& run, const payment_days& days, int instalments) {
  letter_terms_session terms;
  char key[32];
  if (UsingDA0417() && last_instalment_key())
    std::snprintf(key, sizeof key, "%-10.10s%3.3d", run.order_no, instalments - 1);
  else
    std::snprintf(key, sizeof key, "%-10.10s", run.order_no);
  letter_term_rec term{};
  letter_term_ext term_x{};
  std::snprintf(term.key, sizeof term.key, "%.13s", key);
  // Positioned at the key, the next term is the order's first or, with
  // "LAST", its last instalment.
  if (next_letter_term(run.order_no, 0, &term, &term_x) == 1) {
    due_date_from_days(run, days, term.terms);
    return;
  }
  terms_row row;
  if (read_terms_row(terms_key(run, instalments, true), row))
    due_date_from_days(run, days, row.days);
  else if (!UsingDA0417())
    due_date_from_days(run, days, "   ");
}

void terms_text_read(invoice_run& run, int instalments) {
  terms_row row;
  set_text(run.terms_text, read_terms_row(terms_key(run, instalments, false), row) ? row.description : "");
}

bool statement_customer_read(invoice_run& run) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", run.head.customer_stat);
  FXSelect(slcust_file_no, -1);
  return readx(slcust_file_no, run.h_slcust, "D", 1, key, 0, &run.cust, &run.cust_x, 0, sizeof run.cust,
               sizeof run.cust_x) == 1;
}

}  // namespace

void document_due_date_and_terms(invoice_run& run) {
  run.letters_due = false;
  run.terms_text[0] = '\0';
  const bool installed = cm_installed() != 0;
  if (!run.is_credit && installed && statement_customer_read(run)) {
    const payment_days days = document_terms_customer_payment_days(run.cust);
    const category cat = read_category(run);
    if (cat.letters_flag == 'Y' && !letters_stopped(run.cust)) run.letters_due = true;
    if (cat.instalments >= 1)
      instalment_due_date(run, days, cat.instalments);
    else if (days.any)
      set_text(run.due_date, customer_due_date(run.head_x.payment_category, run.head.customer, run.doc_inv_date, 0, 0));
    terms_text_read(run, cat.instalments);
  } else if (run.is_credit && statement_customer_read(run)) {
    if (UsingDA0417()) {
      const payment_days days = document_terms_customer_payment_days(run.cust);
      const category cat = read_category(run);
      if (cat.letters_flag == 'Y' || (cat.letters_flag == 'N' && cat.instalments > 0))
        instalment_due_date(run, days, cat.instalments);
      else
        set_text(run.due_date, customer_due_date(run.head_x.payment_category, run.head.customer, run.doc_inv_date, 0, 0));
      terms_text_read(run, cat.instalments);
    } else {
      set_text(run.due_date, customer_due_date(run.cred_cat.c_str(), run.head.customer_stat, run.doc_inv_date, 0, 0));
    }
  } else if (run.bank_fields) {
    char key[121];
    std::snprintf(key, sizeof key, "%-8.8s", run.head.customer_stat);
    if (HandleFileRead(slcust_file_no, run.h_slcust, "D", 1, key, 0, &run.cust, 0) != 1)
      std::memset(&run.cust, 0, sizeof run.cust);
  }
}
