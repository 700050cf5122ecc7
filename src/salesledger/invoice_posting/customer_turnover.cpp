// Customer turnover and the credit check of the invoice posting.
#include "src/salesledger/invoice_posting/customer_turnover.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/unaligned.h"
#include "platform/globals/globals.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/invoice_posting/invoice_item.h"
#include "src/salesledger/tables/slitem_table.h"
#include "src/stock/credit/customer_credit.h"

namespace {

constexpr int customer_instance = 2;
constexpr int customer_letter_extension = 265;  // slcustc.m: the letter kind
constexpr int last_invoice_date_at = 292;
constexpr int turnover_at[] = {399, 415};

#pragma pack(push, 1)
struct turnover_entry {
  char customer[21];
  double amount;
  char date[11];
};
#pragma pack(pop)

// The turnover totals lie at odd offsets of the packed row: they are added
// to as bytes, never through a typed reference.
void add_to_customer_amount(slcust_rec& customer, int at, double amount) {
  auto* total = reinterpret_cast<double*>(reinterpret_cast<char*>(&customer) + at);
  store_unaligned(total, load_unaligned(total) + amount);
}

// The customer row of the key read with lock, waiting while another user
// holds it: at a terminal with one pop-up a try, and inside the run's
// transaction (whose rows a pop-up would keep held) or unattended within
// the bound of an unattended wait, the customer then told once the
// transaction has ended. 1 read, 0 missing, -1 storage failure or a wait
// given up.
int customer_locked(const char* account, slcust_rec* customer) {
  LockWait wait(std::string("customer ") + account);
  for (;;) {
    char key[16];
    std::snprintf(key, sizeof key, "%-8.8s", account);
    if (FileRead(slcust_file_no, customer_instance, "D", 1, key, 1, customer, 0)) return 1;
    if (*Geterrcode() == -2) return 0;
    if (*Geterrcode() != -8) return -1;
    if (run_attended() && !dbi_in_transaction()) {
      fpopmsg("customer_lock", account, 0);
    } else if (!wait.again()) {
      if (run_attended()) tell_after_transaction("customer_lock", account, 0);
      return -1;
    }
  }
}

// The letter items a letter kind counts: none for "n", no positive one
// for "c", none with a negative amount outstanding for "d".
bool letter_item_counts(const slitem_rec& item, char letter_kind) {
  if (letter_kind == 'n') return false;
  if (letter_kind == 'c' && item.base_value > 0) return false;
  if (letter_kind == 'd' && item.original_amount < 0) return false;
  return true;
}

}  // namespace

int customer_turnover_init(LinkedList* list) {
  return list_create_unique(list, sizeof(turnover_entry), sizeof turnover_entry{}.customer);
}

bool customer_turnover_add(invoice_posting& run, const slitem_rec& item, double tax, slcust_rec* customer,
                           slcust_xstruct* extension) {
  // Under DA0417 the credit check needs the customer's letter kind.
  const bool found = read_customer_on_instance(1, item.account, customer, UsingDA0417() ? extension : nullptr,
                                               customer_letter_extension) == CustomerRead::found;
  turnover_entry entry{};
  std::snprintf(entry.customer, sizeof entry.customer, "%-20.8s", item.account);
  const double net = vemoround(item.base_value - invoice_item_vat(item) - tax, run.settings.local_decimals, 0);
  if (list_read(&run.turnover, "D", 0, entry.customer, &entry)) {
    entry.amount += net;
    std::snprintf(entry.date, sizeof entry.date, "%.10s", item.invoice_date);
    list_rewrite(&run.turnover, &entry);
  } else {
    entry.amount = net;
    std::snprintf(entry.date, sizeof entry.date, "%.10s", item.invoice_date);
    list_write(&run.turnover, &entry);
  }
  return found;
}

bool customer_turnover_write(invoice_posting& run) {
  turnover_entry entry{};
  char key[32];
  for (bool first = true; list_read(&run.turnover, first ? "F" : "N", 0, key, &entry); first = false) {
    slcust_rec customer{};
    const int read = customer_locked(entry.customer, &customer);
    if (read < 0) return false;
    if (read == 0) {
      if (run_attended()) tell_after_transaction("cust_not_found", entry.customer, 0);
      invoice_post_log("customer_error", "customer_no_error", entry.customer, "invoice_no_error",
                       run.last_document.c_str());
      ++run.totals.accounts_missing;
      continue;
    }
    for (int at : turnover_at) add_to_customer_amount(customer, at, entry.amount);
    std::snprintf(reinterpret_cast<char*>(&customer) + last_invoice_date_at, 10, "%.9s", entry.date);
    if (!FileRewrite(slcust_file_no, customer_instance, &customer)) return false;
  }
  return true;
}

int ledger_credit_check(const invoice_posting& run, const slcust_rec& customer, double invoice_rate,
                        char letter_kind) {
  const long cut_off = datchk(Getsysdate()) - run.settings.credit_days;
  double exposure = 0;
  int result = 0;
  const bool letters = UsingDA0417() != 0;
  const bool read = for_each_open_item(std::string(customer.customer, 8), [&](const slitem_rec& item) {
    // Under DA0417 the letter items ("COP") count as the letter kind says.
    const bool letter_item = letters && std::strncmp(item.item_type, "COP", 3) == 0;
    if (letter_item && !letter_item_counts(item, letter_kind)) return;
    exposure += letter_item && letter_kind == 'c' && item.base_value < 0 ? item.base_value : item.original_amount;
    if ((std::strncmp(item.item_type, "INV", 3) != 0 && !letter_item) || std::trunc(item.original_amount) == 0)
      return;
    const char* date = run.settings.credit_by_invoice_date ? item.invoice_date : item.due_date;
    if (datchk(std::string(date, 10).c_str()) < cut_off) result = 2;
  });
  // A part of the items gives no credit result.
  if (!read) return -1;
  if (run.settings.order_balance_counts) {
    double balance = customer.order_balance;
    if (!field_text(customer.currency, sizeof customer.currency).empty()) {
      if (UsingDA0659()) {
        balance = currency_convert(balance, &current_conversion, -1);
      } else {
        const double rate = vemoround(invoice_rate, 9, 0) == 0 ? 1 : invoice_rate;
        balance /= rate;
      }
    }
    exposure += balance;
  }
  if (customer.credit_limit != 0 && customer.credit_limit < exposure) result = 1;
  return result;
}

bool invoice_credit_report(invoice_posting& run, const slcust_rec& customer, const slcust_xstruct& extension,
                           const slinv_rec& invoice) {
  if (invoice.amount < 0) return true;
  int result = 0;
  if (customer.credit_limit >= 0) {
    if (run.settings.general_credit_check) {
      double balance = 0;
      result = CheckCustomerCredit(std::string(customer.customer, 8).c_str(), "", 0, &balance, 0);
    } else {
      result = ledger_credit_check(run, customer, invoice.rate, extension.cop_credit_check[0]);
      if (result < 0) return false;
    }
  }
  const std::string account = field_text(customer.customer, 8);
  const std::string document = field_text(invoice.invoice, sizeof invoice.invoice);
  if (result == 1 || customer.credit_limit == -1)
    invoice_post_log("credit_limit", "customer_no", account.c_str(), "batch_no_limit", run.batch.c_str(),
                     "invoice_no_limit", document.c_str());
  if (result == 2)
    invoice_post_log("bad_debtor", "customer_no_debtor", account.c_str(), "batch_no_debtor", run.batch.c_str(),
                     "invoice_no_debtor", document.c_str());
  return true;
}
