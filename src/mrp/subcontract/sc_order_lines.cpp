// One purchase-order line raised for a subcontracted operation: the order
// it joins or a new one (numbered, priced in the supplier's currency,
// addressed), the line from the operation's service and price, and the
// operation marked ordered, all in one transaction.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/subcontract/sc_orders_run.h"
#include "src/mrp/subcontract/subcontract_tables.h"
#include "src/mrp/works_orders/route_tables.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/purchasing/purchase_service_table.h"
#include "src/purchasing/supplier_table.h"
#include "src/release/b2b/po_numbers.h"

namespace {

// The tables a line changes, on their update instance; the look-ahead to
// the next operation reads on another so that the operation in hand stays
// the current row for its rewrite.
constexpr int sc_lines_instance = 2;
constexpr int sc_lines_look_ahead_instance = 1;
// The operation's quantity in its works-order operation row.
constexpr std::size_t sc_lines_operation_quantity = 366;
// No purchasing layout names a line's value: a subcontract line keeps it,
// in the order's currency, in the first amount after the currency price.
constexpr std::size_t sc_lines_value_offset = 285;

void sc_lines_put(void* row, std::size_t offset, int width, const std::string& text) {
  std::snprintf(static_cast<char*>(row) + offset, static_cast<std::size_t>(width) + 1, "%-*.*s", width, width,
                text.c_str());
}

std::string sc_lines_key(const char* text, int width) {
  char key[121];
  std::snprintf(key, sizeof key, "%-*.*s", width, width, text);
  return key;
}

// Reads the row of the key under lock, waiting (bounded) while another user
// holds it. 1 read, 0 missing, -1 failed or held beyond the wait (the
// open transaction is then marked failed).
int sc_lines_locked_read(int file, const std::string& key, void* row, const char* what) {
  LockWait wait(std::string(what) + " " + trimmed_right(key));
  for (;;) {
    char at[121];
    std::snprintf(at, sizeof at, "%s", key.c_str());
    if (FileRead(file, sc_lines_instance, "D", 1, at, 1, row, 0)) return 1;
    const int status = *Geterrcode();
    if (dbstatus::no_row(status)) return 0;
    if (status != dbstatus::locked) return document_failed(std::string(what) + " could not be read") ? 0 : -1;
    if (!wait.again()) return -1;
  }
}

// Reads the row of the key without lock: 1, 0 missing, -1 failed (the open
// transaction marked failed).
int sc_lines_read(int file, const std::string& key, void* row, const char* what) {
  char at[121];
  std::snprintf(at, sizeof at, "%s", key.c_str());
  if (FileRead(file, sc_lines_instance, "D", 1, at, 0, row, 0)) return 1;
  if (dbstatus::no_row(*Geterrcode())) return 0;
  document_failed(std::string(what) + " could not be read");
  return -1;
}

// The service row, read again while another user holds it (bounded).
int sc_lines_service(const char* code, poserv_rec* service) {
  LockWait wait("purchase service " + field_text(code, 20));
  for (;;) {
    const int found = sc_lines_read(poserv_file, sc_lines_key(code, 20), service, "poserv.m");
    if (found >= 0 || *Geterrcode() != dbstatus::locked || !wait.again()) return found;
  }
}

// The order's rate for the supplier's currency: "/" and the rate found
// today, else its reciprocal; no rate found: "/" and 1, and the row notes
// "rate_missing" for the run to show once the line's transaction is over.
void sc_lines_rate(const sc_order_settings& s, const std::string& currency, pohead_rec* header, char* op,
                   sc_work_row& row) {
  std::snprintf(op, 2, "/");
  header->exchange_rate = 1;
  if (currency.empty()) return;
  const int found = exchange_rate_read(s.pl_base.c_str(), s.pl_year.c_str(), currency.c_str(), s.pl_type.c_str(),
                                       s.pl_period.c_str(), Getsysdate(), "");
  if (found != 0 && found != -2) {
    row.notice = "rate_missing";
    row.notice_detail = currency;
    return;
  }
  const double rate = current_rate.rate == 0 ? 1 : current_rate.rate;
  const bool divide = current_rate.currency_operator[0] == '/';
  const double order_rate = divide ? rate : 1 / rate;
  header->exchange_rate = s.round_rates ? vemoround(order_rate, 6, 0) : order_rate;
  std::snprintf(op, 2, "%c", divide ? '/' : '*');
}

// The six address lines of the supplier: its name and five lines.
void sc_lines_supplier_address(const plsupp_rec& supplier, char (*lines)[34]) {
  sc_lines_put(lines[0], 0, 33, field_text(supplier.name, 33));
  for (int line = 0; line < 5; ++line) sc_lines_put(lines[line + 1], 0, 33, field_text(supplier.address[line], 33));
}

// The delivery address of a new order: for a delivery code other than "R"
// and "S", the supplier of the next subcontract operation of the same
// works order; else blank. -1 when a read failed.
int sc_lines_delivery(const wsscwop_rec& operation, pohead_rec* header) {
  for (auto& line : header->delivery) sc_lines_put(line, 0, 33, "");
  const char code = operation.delivery_code[0];
  if (code == 'R' || code == 'S') return 0;
  char at[121];
  std::snprintf(at, sizeof at, "%-14.14s", operation.key);
  wsscwop_rec next{};
  if (!FileRead(wsscwop_file, sc_lines_look_ahead_instance, "D", 1, at, 0, &next, 0) ||
      !FileRead(wsscwop_file, sc_lines_look_ahead_instance, "N", 1, at, 0, &next, 0))
    return dbstatus::no_row(*Geterrcode()) ? 0 : (document_failed("wsscwop.m could not be read"), -1);
  if (std::memcmp(next.key, operation.key, 10) != 0) return 0;
  scsupp_rec subcontractor{};
  const int found = sc_lines_read(scsupp_file, sc_lines_key(next.subcontractor, 8), &subcontractor, "scsupp.m");
  if (found <= 0) return found;
  plsupp_rec supplier{};
  const int supplier_found = sc_lines_read(plsupp_file, sc_lines_key(subcontractor.supplier, 8), &supplier, "plsupp.m");
  if (supplier_found > 0) sc_lines_supplier_address(supplier, header->delivery);
  return supplier_found < 0 ? -1 : 0;
}

// A new order's header; false when a read failed.
bool sc_lines_new_header(const sc_order_settings& s, const std::string& number, const wsscwop_rec& operation,
                         const scsupp_rec& subcontractor, const plsupp_rec& supplier, pohead_rec* header, char* op,
                         sc_work_row& row) {
  std::memset(header, 0, sizeof *header);
  sc_lines_put(header, 0, 10, number);
  sc_lines_put(header->alpha, 0, 9, field_text(subcontractor.alpha, 9));
  sc_lines_put(header->supplier, 0, 8, field_text(subcontractor.code, 8));
  sc_lines_put(header->address[0], 0, 33, field_text(supplier.name, 33));
  for (int line = 0; line < 4; ++line) sc_lines_put(header->address[line + 1], 0, 33, field_text(supplier.address[line], 33));
  sc_lines_put(header->order_date, 0, 8, Getsysdate());
  sc_lines_put(header->price_date, 0, 9, field_text(operation.return_date, 8));
  sc_lines_put(header, 222, 8, "");
  sc_lines_put(header->text, 0, 19, field_text(operation.text, 11));
  const std::string currency = field_text(supplier.currency, 3);
  sc_lines_put(header->currency, 0, 3, currency);
  sc_lines_rate(s, trimmed_right(currency), header, op, row);
  sc_lines_put(header->status, 0, 1, "N");
  sc_lines_put(header->held, 0, 1, "");
  sc_lines_put(header->mrp_reference, 0, 10, "W/Order");
  sc_lines_put(header->include_in_mrp, 0, 1, "");
  sc_lines_put(header->company, 0, 8, Get_wdname());
  for (int code = 0; code < 3; ++code) sc_lines_put(header->tran_codes[code], 0, 10, field_text(supplier.tran_codes[code], 10));
  sc_lines_put(header->requisition, 0, 9, "");
  sc_lines_put(header->tax_class, 0, 10, "");
  sc_lines_put(header->price_list_currency, 0, 3, "");
  sc_lines_put(header->own_price_list, 0, 5, "");
  sc_lines_put(header->authoriser, 0, 8, "");
  sc_lines_put(header->flag_679, 0, 1, "N");
  return sc_lines_delivery(operation, header) >= 0;
}

// The next line number of the order: one above its highest line, -1 when
// its lines could not be read.
int sc_lines_next_line(const std::string& number) {
  char at[121];
  std::snprintf(at, sizeof at, "%-10.10s", number.c_str());
  int highest = 0;
  podet_rec line{};
  int status = FileReadFrom(podet_file, sc_lines_instance, 1, at, &line);
  for (; status && std::memcmp(line.order_no, number.data(), 10) == 0;
       status = FileRead(podet_file, sc_lines_instance, "N", 1, at, 0, &line, 0)) {
    const int line_number = std::atoi(std::string(line.line_no, 4).c_str());
    if (line_number > highest) highest = line_number;
  }
  if (!status && !dbstatus::no_row(*Geterrcode())) return document_failed("podet.m could not be read") ? 0 : -1;
  return highest + 1;
}

// The order line of the operation from its service and price.
void sc_lines_fill_line(const sc_order_settings& s, const std::string& number, int line_number,
                        const wsscwop_rec& operation, const poserv_rec& service, double operation_quantity,
                        const pohead_rec& header, const char* op, podet_rec* line) {
  std::memset(line, 0, sizeof *line);
  char key[32];
  std::snprintf(key, sizeof key, "%-10.10s%4d", number.c_str(), line_number);
  std::memcpy(line->order_no, key, 14);
  line->line_type = 'M';
  sc_lines_put(line->warehouse, 0, 2, "");
  sc_lines_put(line->product, 0, 20, field_text(service.service, 20));
  sc_lines_put(line->description, 0, 21, field_text(service.description, 21));
  sc_lines_put(line->purchase_unit, 0, 10, field_text(service.unit, 10));
  sc_lines_put(line->second_description, 0, 41, field_text(service.long_description, 41));
  sc_lines_put(line->nl_category, 0, 3, field_text(service.category, 3));
  sc_lines_put(line->due_date, 0, 9, field_text(operation.return_date, 8));
  const bool fixed = operation.price_method[0] == 'F';
  const double quantity = fixed ? 1 : operation_quantity;
  const double price = fixed ? operation.fixed_price : operation.unit_price;
  const double rate = header.exchange_rate == 0 ? 1 : header.exchange_rate;
  const double currency_price = op[0] == '/' ? price / rate : price * rate;
  line->qty_ordered = line->qty_copy = line->stock_qty = line->stock_qty_outstanding = quantity;
  line->base_price = line->base_unit_price = vemoround(price, s.value_decimals, 0);
  line->currency_price = line->unit_price = line->list_price = vemoround(currency_price, s.value_decimals, 0);
  const double value = vemoround(currency_price * quantity, s.value_decimals, 0);
  std::memcpy(reinterpret_cast<char*>(line) + sc_lines_value_offset, &value, sizeof value);
  line->conv_factor = line->factor_373 = line->price_factor = 1;
  sc_lines_put(&line->conv_operator, 0, 1, "*");
  sc_lines_put(&line->price_operator, 0, 1, "*");
  line->unit_qty_decimals = line->qty_decimals = static_cast<char>('0' + s.value_decimals % 10);
  sc_lines_put(line->raised_by_mrp, 0, 1, "N");
  sc_lines_put(line->grn_required, 0, 1, "Y");
  sc_lines_put(line->invoice_by_qty, 0, 1, "Y");
}

// Whether the operation names a delivery address of its own.
bool sc_lines_address_blank(const wsscwop_rec& operation) {
  for (const auto& line : operation.delivery_address)
    if (!blank(line, 33)) return false;
  return true;
}

}  // namespace

sc_order_settings sc_order_settings_read(bool attended) {
  sc_order_settings s;
  s.attended = attended;
  s.value_decimals = SysKeyInt("STVALDEC", "10");
  s.round_rates = std::string(SysKeyValue("EXCHROUND", "10")).rfind("NO", 0) != 0;
  char year[4] = "", type[4] = "", base[5] = "", period[8] = "";
  pl_period_settings(FileHandle(0, 1), year, type, base, period);
  s.pl_year = trimmed_right(year);
  s.pl_type = trimmed_right(type);
  s.pl_base = trimmed_right(base);
  s.pl_period = trimmed_right(period);
  return s;
}

int sc_po_line_raise(sc_work_row& row, const sc_work_row* previous, const sc_order_settings& s) {
  row.notice.clear();
  row.notice_detail.clear();
  TransactionScope scope;
  auto give_up = [&](char status) {
    row.status = status;
    scope.fail("a subcontract order line could not be raised");
    return 0;
  };
  wsscwop_rec operation{};
  const int operation_read = sc_lines_locked_read(wsscwop_file, row.operation, &operation, "wsscwop.m");
  if (operation_read < 0) return give_up(sc_status::selected);
  if (operation_read == 0) {
    // Gone since it was selected: nothing to order, nothing to undo.
    row.status = sc_status::selected;
    return scope.commit() ? 0 : give_up(sc_status::selected);
  }
  char works_operation[620] = {};
  double operation_quantity = 0;
  const int operation_found = sc_lines_read(wswop_file, row.operation, works_operation, "wswop.m");
  if (operation_found < 0) return give_up(sc_status::selected);
  if (operation_found) std::memcpy(&operation_quantity, works_operation + sc_lines_operation_quantity, sizeof(double));
  scsupp_rec subcontractor{};
  plsupp_rec supplier{};
  if (sc_lines_read(scsupp_file, sc_lines_key(operation.subcontractor, 8), &subcontractor, "scsupp.m") < 0 ||
      sc_lines_read(plsupp_file, sc_lines_key(subcontractor.supplier, 8), &supplier, "plsupp.m") < 0)
    return give_up(sc_status::selected);
  if (blank(operation.service, 20)) {
    row.status = sc_status::no_service_code;
    return scope.commit() ? 0 : give_up(sc_status::selected);
  }
  poserv_rec service{};
  const int service_found = sc_lines_service(operation.service, &service);
  if (service_found < 0) return give_up(sc_status::selected);
  if (service_found == 0) {
    row.status = sc_status::no_service;
    return scope.commit() ? 0 : give_up(sc_status::selected);
  }

  pohead_rec header{};
  char op[2] = "/";
  bool existing = false;
  std::string number;
  const bool joins = previous && previous->subcontractor == row.subcontractor && previous->delivery_code == 'S' &&
                     !blank(previous->order_number.c_str());
  if (joins) {
    number = previous->order_number;
    const int found = sc_lines_locked_read(pohead_file, sc_lines_key(number.c_str(), 10), &header, "pohead.m");
    if (found < 0) return give_up(sc_status::selected);
    existing = found == 1;
    if (existing) std::snprintf(op, sizeof op, "%c", previous->rate_operator);
  } else {
    char taken[11] = {};
    if (!next_po_number(taken)) {
      row.notice = "no_more_po_numbers";
      return give_up(sc_status::selected);
    }
    number = taken;
  }
  if (!existing && !sc_lines_new_header(s, number, operation, subcontractor, supplier, &header, op, row))
    return give_up(sc_status::selected);

  if (sc_lines_address_blank(operation))
    for (int line = 0; line < 6; ++line)
      sc_lines_put(operation.delivery_address[line], 0, 33, field_text(subcontractor.address[line], 33));
  const int line_number = existing ? sc_lines_next_line(number) : 1;
  if (line_number < 0) return give_up(sc_status::selected);
  podet_rec line{};
  sc_lines_fill_line(s, number, line_number, operation, service, operation_quantity, header, op, &line);

  sc_lines_put(operation.ordered, 0, 1, "Y");
  sc_lines_put(operation.order_number, 0, 11, number);
  char line_text[16];
  std::snprintf(line_text, sizeof line_text, "%4d", line_number);
  sc_lines_put(operation.order_line, 0, 4, line_text);
  const bool header_stored =
      existing ? row_changed(file_status(FileRewrite(pohead_file, sc_lines_instance, &header)), "pohead.m")
               : row_changed(file_status(FileWrite(pohead_file, sc_lines_instance, &header, 0)), "pohead.m");
  if (!header_stored || !row_changed(file_status(FileWrite(podet_file, sc_lines_instance, &line, 0)), "podet.m") ||
      !row_changed(file_status(FileRewrite(wsscwop_file, sc_lines_instance, &operation)), "wsscwop.m"))
    return give_up(sc_status::selected);
  if (!scope.commit()) return give_up(sc_status::selected);
  row.status = sc_status::raised;
  row.order_number = field_text(number.c_str(), 10);
  row.order_number.resize(10, ' ');
  row.order_line = line_text;
  row.rate_operator = op[0];
  return -1;
}
