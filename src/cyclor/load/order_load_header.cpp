// The header of each order the load creates: checked against the customer,
// its currency and the dates, filled from the customer row and the work
// file, written with its extension record and held until the order ends.
#include "src/cyclor/load/order_load_header.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/fields.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/formfile.h"
#include "platform/screen/popups.h"
#include "platform/core/values/times.h"
#include "src/datafile/access/document_failure.h"
#include "src/cyclor/oi/oi_currency.h"
#include "src/cyclor/load/order_load_line_steps.h"
#include "src/cyclor/load/order_load_numbering.h"
#include "src/cyclor/load/order_load_order.h"
#include "src/cyclor/load/order_load_report.h"
#include "src/cyclor/load/order_load_settings.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/pricing/postcode_address.h"
#include "src/pricing/settlement/settlement.h"
#include "src/salesledger/customer_read.h"
#include "src/tax/ec/ec_trade.h"

namespace {

constexpr int ophead_extension_partial = 179;
constexpr int ophead_extension_postcode = 1026;
constexpr int slcust_extension = 181;

std::string column_text(const order_load_state& run, work_column column) { return trimmed_right(run.fields[column]); }

char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The ship-note flag of an order whose customer has none: the one order entry
// offers, the initial value of its ship-details field, read once a run.
char default_ship_note() {
  static const char flag = [] {
    FormModel form;
    std::string error;
    const FormField* field =
        load_form("op", "order_entry", "header_details", form, error) == 1 ? form.find("shipnote") : nullptr;
    return field && !field->initial.empty() ? upper(field->initial[0]) : 'N';
  }();
  return flag;
}

// A number column of the work file: a plain number, else 0.
double column_number(const std::string& text) {
  double value = 0;
  return numchk(text.c_str(), &value, -1) == 0 ? value : 0;
}

const char* customer_text(const slcust_rec& customer, std::size_t offset) {
  return reinterpret_cast<const char*>(&customer) + offset;
}

void refuse(order_load_state& run, const std::string& text) { load_error(run, text.c_str()); }

std::string formatted(const char* format, const std::string& first, const std::string& second) {
  char text[256];
  std::snprintf(text, sizeof text, format, first.c_str(), second.c_str());
  return text;
}

// The order's currency: local at the value decimals of the stock values, or
// the customer's with its rate. False when the rate is missing.
bool set_order_currency(order_load_state& run, const std::string& code) {
  currency_ctx& currency = run.currency;
  if (blank(code)) {
    currency.currency_code[0] = '\0';
    currency.value_decimals = run.settings.value_decimals;
    oi_print_format(currency.value_format, currency.value_decimals);
    oi_field_format(currency.value_field, currency.value_decimals);
    return true;
  }
  // A rate that is missing refuses the order. The currency routine's
  // "rate_missing" pop-up waits for a key: the rate is looked up first, and
  // the pop-up told once the order's transaction has ended.
  if (!UsingDA0659()) {
    gettime(Getsyspdate(), Getsystime(), Getsysdate());
    if (exchange_rate_read(currency.base_currency, currency.sl_year, code.c_str(), currency.sl_curr_type,
                           currency.sl_period, Getsysdate(), "") != 0) {
      tell_after_transaction("rate_missing", currency.sl_year, code.c_str(), currency.sl_curr_type, 0);
      currency.currency_code[0] = '\0';
      return false;
    }
  }
  // With DA0659 this also leaves today's conversion record from the base
  // currency to the order's (target base, source the order's currency):
  // the lines take base amounts into the order's currency by reversing it.
  oi_set_currency(&currency, code.c_str());
  if (UsingDA0659()) return true;
  currency.value_decimals = current_rate.decimals;
  oi_print_format(currency.value_format, currency.value_decimals);
  oi_field_format(currency.value_field, currency.value_decimals);
  if (current_rate.rate == 0) current_rate.rate = 1;
  return true;
}

// The order's customer with its extension, from the run's customer table.
CustomerRead read_order_customer(order_load_state& run, const std::string& account) {
  const int handle = load_line_table(run, load_table::customers);
  return read_customer(handle, account.c_str(), &run.customer, &run.customer_ext, slcust_extension);
}

// Settlement terms: the run's default, the customer's terms key, then the
// settlement category of the header.
void settlement_terms(order_load_state& run) {
  ophead_rec& head = run.header;
  head.smt_disc = run.settings.smt_percent;
  head.smt_days = run.settings.smt_days;
  const char* terms = customer_text(run.customer, offsetof(slcust_rec, sett_code));
  if (run.settings.smt_by_customer && !blank(terms, 2)) {
    char name[16];
    std::snprintf(name, sizeof name, "OPSMTPC%.2s", terms);
    int status = 0;
    const std::string value = syskey(name, syskey_quiet, nullptr, &status);
    if (status >= 0) {
      double percent = 0;
      int days = 0;
      settlement_key_terms(value.c_str(), &percent, &days);
      head.smt_disc = percent;
      head.smt_days = days;
    }
  }
  if (blank(head.sett_terms, sizeof head.sett_terms)) return;
  // A company without settlement categories keeps the terms above; one
  // whose categories cannot be read fails the order.
  const int handle = load_line_table(run, load_table::settlement);
  if (handle == dbstatus::missing) return;
  cesett_rec row{};
  if (handle >= 0 && sett_disc_read(head.sett_terms, handle, &row) == 1) {
    head.smt_disc = row.rates[0];
    head.smt_days = row.days[0];
    for (int tier = 0; tier < 3; ++tier) {
      head.sett_days[tier] = row.days[tier + 1];
      head.sett_pct[tier] = row.rates[tier + 1];
    }
  } else {
    row_read(handle < 0 ? handle : *Geterrcode(), "settlement category");
  }
}

void fill_header(order_load_state& run, const std::string& order_date, const std::string& required_date,
                 long required_day) {
  ophead_rec& head = run.header;
  const slcust_rec& cust = run.customer;
  head = ophead_rec{};
  run.header_ext = ophead_xstruct{};
  copy_text(head.order_no, run.order_no, 10);
  copy_text(head.cust_alpha, cust.alpha, 9);
  copy_text(head.customer, column_text(run, wc_customer));
  copy_text(head.address[0], cust.name, 33);
  for (int line = 0; line < 4; ++line) copy_text(head.address[line + 1], cust.address[line], 33);
  copy_text(head.customer_inv, blank(cust.customer_inv, 9) ? head.customer : cust.customer_inv, 9);
  copy_text(head.customer_stat, blank(cust.customer_stat, 9) ? head.customer_inv : cust.customer_stat, 9);
  copy_text(head.customer_grp, cust.customer_third, 9);
  copy_text(head.date_entered, Getsysdate(), 9);
  copy_text(head.date_received, order_date);
  copy_text(head.date_required, required_date);
  if (run.load_mode == 'I') copy_text(head.date_despatched, order_date);
  copy_text(head.customer_order, column_text(run, wc_customer_order));
  copy_text(head.territory, cust.territory, 7);
  copy_text(head.class_, cust.class_, 7);
  copy_text(head.region, cust.grid, 7);
  copy_text(head.discount_code, cust.discount_code, 5);
  copy_text(head.vat_exemption, cust.payment_category, 1);
  copy_text(head.credit_cat, cust.vat_code, 1);
  const long today = datchk(Getsysdate());
  head.status[0] = load_order_status(run.load_mode, required_day, today, run.settings.forward_days);
  copy_text(head.hold_indicator, " ");
  copy_text(head.ack_sent_indicator, " ");
  copy_text(head.invoice_date, "        ");
  copy_text(head.invoice_no, "          ");
  copy_text(head.blank_366, " ");
  copy_text(head.blank_368, " ");
  copy_text(head.price_list, cust.price_list, 3);
  head.order_discount = column_number(run.fields[wc_order_discount]);
  head.customer_amount = cust.credit_limit;
  head.consol_flag[0] = upper(cust.consolidation[0]);
  copy_text(head.tran_code1, cust.text_312, 10);
  copy_text(head.tran_code2, cust.text_324, 10);
  copy_text(head.tran_code3, run.fields[wc_order_no]);
  copy_text(head.price_date, order_date);
  head.comment_only[0] = upper(cust.comment_only[0]);
  head.direct_debit[0] = upper(cust.direct_debit[0]);
  copy_text(head.produce_invs, run.fields[wc_produce_invs]);
  std::memcpy(head.vat_type, cust.tax_class, sizeof head.vat_type);
  std::memcpy(head.language_code, cust.language_code, sizeof head.language_code);
  std::memcpy(head.delmeth_code, cust.delmeth_code, sizeof head.delmeth_code);
  std::memcpy(head.carrier_code, cust.carrier_code, sizeof head.carrier_code);
  std::memcpy(head.ship_flag, cust.ship_note, sizeof head.ship_flag);
  if (head.ship_flag[0] == '\0' || head.ship_flag[0] == ' ') {
    head.ship_flag[0] = default_ship_note();
    head.ship_flag[1] = '\0';
  }
  copy_text(head.sett_terms, cust.sett_code, 2);
  settlement_terms(run);
  reinterpret_cast<char*>(&run.header_ext)[0] = upper(reinterpret_cast<const char*>(&run.customer_ext)[0]);
}

bool write_header(order_load_state& run) {
  if (UsingDA0820()) {
    copy_text(run.header_ext.postcode, run.customer.postcode, 33);
    FXSelect(ophead_file, ophead_extension_postcode);
  }
  FXSelect(ophead_file, ophead_extension_partial);
  return FileWritex(ophead_file, -1, run.files.ophead, &run.header, &run.header_ext, 1, sizeof run.header,
                    sizeof run.header_ext) == 1;
}

}  // namespace

char load_order_status(char load_mode, long required_day, long today, int forward_days) {
  if (load_mode == 'I') return ophead_status::despatched;
  return required_day > today + forward_days ? ophead_status::forward_order : ophead_status::awaiting_despatch;
}

void head_rtn(order_load_state& run) {
  run.gosub.enter("head_rtn");
  run.order_total = 0;
  run.balance_lines.clear();
  run.line_no = 0;
  run.order_open = false;
  dbi_unlock(run.files.ophead, 0);
  const std::string number = run.order_no;
  const std::string account = column_text(run, wc_customer);

  if (!run.number_taken) {
    refuse(run, formatted("Order no. %s, no order number taken from %s.", number, order_series_key(run.load_mode)));
    return;
  }
  run.credit_note = false;
  if (number.compare(0, 2, "CN") == 0) {
    if (run.load_mode == 'O') {
      refuse(run, "Order " + number + " must be type I for credit notes");
      return;
    }
    run.credit_note = true;
  }
  std::string key = ophead_key(number);
  // A number the series has just given was looked up in this transaction.
  const int existing = run.number_free ? dbstatus::missing
                                       : ARead(run.files.ophead, readmode::exact, key.data(), 1, lockflag::none,
                                               &run.header, sizeof run.header);
  if (existing >= 0) {
    refuse(run, "Order " + number + " already exists.");
    return;
  }
  // A header that cannot be read is not a number free to use.
  if (read_failed(existing)) {
    refuse(run, "Order " + number + " could not be read (status " + std::to_string(existing) + ").");
    return;
  }
  const CustomerRead customer = read_order_customer(run, account);
  if (customer == CustomerRead::missing) {
    refuse(run, formatted("Order no. %s, customer %s not found.", number, account));
    return;
  }
  if (customer == CustomerRead::failed) {
    refuse(run, formatted("Order no. %s, customer %s", number, account) + " could not be read (status " +
                    std::to_string(*Geterrcode()) + ").");
    return;
  }
  postcode_address(&run.customer, "OP");

  char code[4];
  copy_text(code, run.customer.currency, 3);
  if (!set_order_currency(run, code)) {
    refuse(run, formatted("Order no. %s, currency %s not found.", number, code));
    return;
  }
  run.order_currency_decimals = run.currency.value_decimals;

  std::string order_date = column_text(run, wc_order_date);
  if (blank(order_date)) order_date = Getsysdate();
  if (datchk(order_date.c_str()) == kInvalidDay) {
    refuse(run, formatted("Order no. %s, order date %s invalid.", number, order_date));
    return;
  }
  std::string required_date = column_text(run, wc_required_date);
  if (blank(required_date)) required_date = order_date;
  const long required_day = datchk(required_date.c_str());
  if (required_day == kInvalidDay) {
    refuse(run, formatted("Order no. %s, order required date %s invalid.", number, required_date));
    return;
  }

  fill_header(run, order_date, required_date, required_day);
  if (!write_header(run)) {
    refuse(run, formatted("Order no. %s, header not written (status %s).", number,
                          std::to_string(*Geterrcode())));
    return;
  }
  if (ec_trade_active())
    ec_transaction_head_details(run.header.order_no, run.header.customer, run.header.customer_stat, 8, 1, -1, 0,
                                nullptr, 0);
  // Held for the order's lines; the header just written must be there.
  row_changed(ARead(run.files.ophead, readmode::exact, key.data(), 1, lockflag::lock, &run.header, sizeof run.header),
              "order header");
  copy_text(run.current_order, number);
  ++run.orders_loaded;
  run.order_open = true;
  run.written_lines.begin(run.files.opdet);
}
