// Printing a refund batch's documents, and its payment orders.
#include "src/cheques/refunds/refund_documents.h"

#include <cstdio>
#include <cstring>

#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/spool.h"
#include "platform/core/run/run.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "src/cheques/refunds/refund_cheque.h"
#include "src/datafile/settings/syskeys.h"
#include "src/purchasing/schedules/payment_schedule_tables.h"
#include "src/purchasing/schedules/payment_schedules.h"
#include "src/salesledger/journals/journal_rows.h"
#include "src/salesledger/upper_calls.h"

namespace {

constexpr int refund_cheque_spool_class = 5;
constexpr int refund_remittance_spool_class = 6;
constexpr int refund_shared_spool_class = 18;
constexpr const char* refund_header_form = "remittance_header";
constexpr const char* refund_remittance_form = "remittance_form";
constexpr int refund_order_key_length = 48;


// One refund's advice; a line the page has no room for follows a
// continuation total (a foot block: it ends the page) and a cancelled
// cheque, on the next page. cheques_here: the cheques share the spool, so
// the header after a cancelled cheque begins a page of its own. False when
// a line does not fit below the header of a fresh page either (a form too
// small for it): the advice would go out without it.
bool refund_advice_print(const refund_document& document, const OpenSpool& spool, bool cheques,
                         bool cheques_here) {
  int page = 0;
  print_remittance_header(document.first);
  for (const refund_remittance_line& line : document.lines) {
    if (print_remittance_line(document.first, line, document.decimals) != printstatus::page_full) continue;
    print_remittance_total(document.first, document.decimals, ++page, false, document.number.c_str());
    if (cheques) {
      print_cheque_cancel();
      if (cheques_here) printpg(spool.stream);
    }
    print_remittance_header(document.first);
    if (print_remittance_line(document.first, line, document.decimals) != printstatus::ok) return false;
  }
  print_remittance_total(document.first, document.decimals, ++page, true, document.number.c_str());
  return true;
}

}  // namespace

bool print_refund_documents(const refund_print_setup& setup, const std::vector<refund_document>& documents) {
  if (documents.empty()) return true;
  const char type = setup.document_type;
  const bool cheques = type == 'C' || type == 'P';
  const bool separate = type == 'C' && SysKeyYes("SLSEPCHEQ", "10");
  const char* form = SysKeyYes("CHEQLANG", "10") ? "cheque_form2" : type == 'P' ? "cheque_form3" : "cheque_form1";
  OpenSpool remittances, cheque_spool;
  bool printed = true;
  if (setup.remittances) {
    printed = remittances.open(type == 'C' && !separate ? refund_shared_spool_class : refund_remittance_spool_class,
                               refund_remittance_form);
    if (printed) {
      useprint(refund_header_form, remittances.stream);
      useprint(refund_remittance_form, remittances.stream);
    }
  }
  OpenSpool& documents_spool = setup.remittances && !separate ? remittances : cheque_spool;
  if (printed && cheques) {
    printed = documents_spool.open(refund_cheque_spool_class, form);
    if (printed) useprint(form, documents_spool.stream);
  }
  if (printed) {
    const refund_digit_texts digits = refund_digit_texts_load();
    const bool shared = setup.remittances && !separate;
    for (const refund_document& document : documents) {
      if (setup.remittances && !refund_advice_print(document, remittances, cheques, shared)) {
        printed = false;
        break;
      }
      if (!cheques || document.number.empty()) continue;
      print_refund_cheque(document.first, document.decimals, document.number.c_str(), form, digits);
      // The next advice begins a page.
      if (shared) printpg(remittances.stream);
    }
  }
  if (setup.remittances) {
    endprint(refund_header_form);
    endprint(refund_remittance_form);
  }
  if (cheques) endprint(form);
  const bool closed = remittances.close();
  return cheque_spool.close() && closed && printed;
}

refund_payment_orders::refund_payment_orders() : installed_(SysKeyYes("PG_INSTAL", "10") != 0) {}

refund_payment_orders::~refund_payment_orders() {
  if (handle_ < 0) return;
  dbi_close(handle_, 0);
  dbi_drop(path_.c_str(), 0, 0);
}

bool refund_payment_orders::add(const slcash_rec& first, const std::string& number, double amount) {
  if (!installed_) return true;
  if (handle_ < 0) {
    char path[512];
    std::snprintf(path, sizeof path, "%sslq%d.t", trimmed_right(SysKeyValue("WORKDD", "10")).c_str(), uniqueno());
    path_ = path;
    if (dbi_create_keys(path, 0, sizeof(payment_row), 1, 1, {{0, refund_order_key_length, true}}) < 0) return false;
    handle_ = dbi_open(path, 2, 0, 0);
    if (handle_ < 0) return false;
  }
  const sl_journal_common& row = journal_fields(first);
  payment_row record{};
  // The refund's key, blank-padded through the record's key.
  std::memset(record.second_text, ' ', sizeof record.second_text - 1);
  std::memcpy(record.second_text, row.key, strnlen(row.key, sizeof row.key));
  std::snprintf(record.first_text, sizeof record.first_text, "%s", number.c_str());
  std::string name, address[4];
  read_customer_address(std::string(row.key + 6, 8).c_str(), &name, address);
  std::snprintf(record.third_text, sizeof record.third_text, "%-32.32s", name.c_str());
  record.amount = amount;
  return dbi_write(handle_, &record, sizeof record, 0) >= 0;
}

void refund_payment_orders::schedule(const char* cash_date) const {
  if (handle_ < 0) return;
  payment_schedule_from_table(cash_date, handle_, fmsg("sales_refund", 0), "SL");
}

refund_payment_orders* make_refund_payment_orders() { return new refund_payment_orders; }

bool refund_payment_order_add(refund_payment_orders* orders, const slcash_rec& first, const std::string& number,
                              double amount) {
  return orders->add(first, number, amount);
}

void refund_payment_orders_schedule(const refund_payment_orders* orders, const char* cash_date) {
  orders->schedule(cash_date);
}

void free_refund_payment_orders(refund_payment_orders* orders) { delete orders; }

namespace {
// Provided to the sales ledger: the printing of a refund batch's documents; the
// payment orders of a refund batch; a payment order of a refund; the payment
// schedule of a refund batch's orders; the release of a refund batch's payment
// orders.
[[maybe_unused]] const bool print_refund_documents_provided_to_salesledger =
    salesledger_upper_calls().print_refund_documents.provide(print_refund_documents) &&
    salesledger_upper_calls().make_refund_payment_orders.provide(make_refund_payment_orders) &&
    salesledger_upper_calls().refund_payment_order_add.provide(refund_payment_order_add) &&
    salesledger_upper_calls().refund_payment_orders_schedule.provide(refund_payment_orders_schedule) &&
    salesledger_upper_calls().free_refund_payment_orders.provide(free_refund_payment_orders);
}  // namespace
