// Printing the remittance advices of refunds.
#include "src/cheques/refunds/refund_remittance.h"

#include <cstdio>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/values/strings.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/salesledger/customer_read.h"
#include "src/salesledger/journals/journal_rows.h"

namespace {

constexpr int remittance_customer_instance = 1;

// The account is 8 characters of the journal key from offset 6. The header and the total block
// both find the customer by it, so they name the same one.
std::string remittance_account(const slcash_rec& line) { return field_text(journal_fields(line).key + 6, 8); }

}  // namespace

void read_customer_address(const char* customer, std::string* name, std::string address[4]) {
  slcust_rec row{};
  // A result other than found empties the name and all four address lines, so nothing the caller
  // held before stays in them.
  const bool found = read_customer_on_instance(remittance_customer_instance, customer, &row) == CustomerRead::found;
  *name = found ? field_text(row.name, sizeof row.name) : std::string();
  for (int i = 0; i < 4; ++i) address[i] = found ? field_text(row.address[i], sizeof row.address[i]) : std::string();
}

std::string remittance_payment_currency(const slcash_rec& line) {
  // Three blanks in the field select the base currency, trimmed on the right so that it compares
  // and prints like a filled field.
  const std::string currency = field_text(journal_fields(line).currency, 3);
  return currency.empty() ? trimmed_right(BaseCurr()) : currency;
}

int print_remittance_header(const slcash_rec& line) {
  // The six company lines are printed empty. The status returned to the caller is that of the
  // "suppliername" block alone.
  printfld("companyname", "name_line1", "", "name_line2", "", "name_line3", "", "name_line4", "", "name_line5", "",
           "name_line6", "", 0);
  std::string name, address[4];
  const std::string account = remittance_account(line);
  read_customer_address(account.c_str(), &name, address);
  // The arguments are pairs of field name and text, closed by the 0. The temporary date text lives
  // until the call has ended.
  return printfld("suppliername", "supplier_name", name.c_str(), "address1", address[0].c_str(), "address2",
                  address[1].c_str(), "address3", address[2].c_str(), "address4", address[3].c_str(), "account",
                  account.c_str(), "rem_date", field_text(journal_fields(line).date, 8).c_str(), 0);
}

int print_remittance_line(const slcash_rec& line, const refund_remittance_line& detail, int decimals) {
  char amount[48];
  // Left-justified in 20 places: 12.5 at 2 decimals gives "12.50" and 15 blanks.
  std::snprintf(amount, sizeof amount, "%-20.*f", decimals, detail.amount);
  return printfld("rem_detail", "date", detail.date.c_str(), "type", detail.type.c_str(), "item",
                  detail.item.c_str(), "reference", detail.reference.c_str(), "amount", amount, "payment_currency",
                  remittance_payment_currency(line).c_str(), 0);
}

int print_remittance_total(const slcash_rec& line, int decimals, int page, bool final, const char* cheque_number) {
  std::string name, address[4];
  const std::string account = remittance_account(line);
  // The customer is read again here because the total block repeats name and address and is given
  // only the line.
  read_customer_address(account.c_str(), &name, address);
  char page_text[16], amount[48];
  std::snprintf(page_text, sizeof page_text, "%6d", page);
  // The total comes from the refund line's first amount, not from adding up the detail lines
  // printed before it.
  std::snprintf(amount, sizeof amount, "%-20.*f", decimals, journal_fields(line).amounts[0]);
  const std::string currency = remittance_payment_currency(line), date = field_text(journal_fields(line).date, 8);
  // The last pair depends on final: the last page fills "total_amount", an earlier one fills
  // "continued" with the message text, so only one of the two fields is given a value.
  return printfld("rem_total", "supplier_name", name.c_str(), "address1", address[0].c_str(), "address2",
                  address[1].c_str(), "address3", address[2].c_str(), "address4", address[3].c_str(), "account",
                  account.c_str(), "rem_date", date.c_str(), "page", page_text, "cheque_no", cheque_number,
                  "payment_currency", currency.c_str(), final ? "total_amount" : "continued",
                  final ? amount : fmsg("continued", 0), 0);
}
