// The order and receipt rows of the purchase variance history.
#include "src/stock/postings/variance_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/companies/company_access.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/currency/exchange_rate.h"
#include "src/purchasing/po_header_table.h"
#include "src/purchasing/po_line_table.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/stock_app.h"

namespace {

// Keeps the purchase variance history of order lines: one order row numbered 1, with receipt rows
// numbered above it. CreateOrderVarianceRow and SyncOrderVarianceRow fill the order row from the
// order line and header, and a line of type C has no history. WriteReceiptVarianceRow uses the
// order row as the template for a receipt, so the order row must exist first, and
// CopyVarianceRowUp adds the result under the next free number. ReceiptRate later looks up the
// rate stored with a receipt. Rates come from ExchangeRateNow, which gives them as divisors.
constexpr int kInstance = 2;
constexpr std::size_t kVarianceHistoryLineKey = 14;

std::string variance_history_text(const char* value, std::size_t width) {
  return trimmed_right(std::string(value, strnlen(value, width)));
}

// The first row of the line from the start (mode "D" at row 0, then "N");
// false at the line's end or, with the status code saying so, when a read
// failed.
bool first_of_line(const char* line_key, povhst_rec* row, char* key) {
  // Four blanks in place of the row number sort ahead of any digits, so the step forward lands on
  // the lowest row of the line, or on a row of another line when there is none.
  std::snprintf(key, 121, "%.14s%4.4s", line_key, "");
  if (!FileRead(povhst_file, kInstance, "D", 1, key, 0, row, 0) &&
      !FileRead(povhst_file, kInstance, "N", 1, key, 0, row, 0))
    return false;
  return std::memcmp(row, line_key, kVarianceHistoryLineKey) == 0;
}

// Goes on from first_of_line with the same row and key buffers. False means the end of the line or
// a failed read, so a caller that must tell them apart has to check the status code.
bool next_of_line(const char* line_key, povhst_rec* row, char* key) {
  return FileRead(povhst_file, kInstance, "N", 1, key, 0, row, 0) && std::memcmp(row, line_key, kVarianceHistoryLineKey) == 0;
}

// One above the line's highest row number; 0 when the line's rows could not
// be read (the status code says why): a guess would write over a row.
int next_row_number(const char* line_key) {
  char key[121];
  // Reads row 9999 or the nearest one below it. If the highest row is 0003 the result is 4; if the
  // row found belongs to another line, this line has none and gets 1.
  std::snprintf(key, sizeof key, "%.14s9999", line_key);
  povhst_rec row{};
  if (FileRead(povhst_file, 3, "D", 1, key, 0, &row, 0) || FileRead(povhst_file, 3, "P", 1, key, 0, &row, 0))
    return std::memcmp(&row, line_key, kVarianceHistoryLineKey) == 0 ? std::atoi(std::string(row.seq, 4).c_str()) + 1
                                                                      : 1;
  return read_failed(*Geterrcode()) ? 0 : 1;
}

void variance_history_put_key(povhst_rec* row, const char* line_key, int number) {
  // The line number starts at the eleventh character of the line key, right after the 10-character
  // order number.
  std::memcpy(row, VarianceKey(line_key, line_key + 10, number), kVarianceKeyLength);
  row->key_end = '\0';
}

// The order row's fields that come from the order.
void fill_from_order(povhst_rec* row, const podet_rec* line, const pohead_rec* header, int currency_decimals,
                     double unit_cost) {
  row->date = static_cast<std::int32_t>(datchk(std::string(header->order_date, 8).c_str()));
  std::snprintf(row->supplier, sizeof row->supplier, "%.8s", header->supplier);
  std::snprintf(row->currency, sizeof row->currency, "%.3s", header->currency);
  row->header_rate = header->exchange_rate;
  // header_rate keeps the rate of the order. order_rate starts out equal and is replaced by
  // today's rate only when the order names a currency and a rate is found for it.
  row->order_rate = header->exchange_rate;
  double today = 0;
  if (!variance_history_text(header->currency, 3).empty() &&
      ExchangeRateNow(std::string(header->company, strnlen(header->company, 3)).c_str(),
                      variance_history_text(header->currency, 3).c_str(), &today))
    row->order_rate = today;
  row->unit_cost = unit_cost;
  row->unit_price = line->unit_price;
  std::snprintf(row->warehouse, sizeof row->warehouse, "%.2s", line->warehouse);
  std::snprintf(row->product, sizeof row->product, "%.20s", line->product);
  std::snprintf(row->unit, sizeof row->unit, "%.10s", line->purchase_unit);
  // A zero byte in the line would end the string at once, so it is stored as the digit 0.
  std::snprintf(row->qty_decimals, sizeof row->qty_decimals, "%c", line->qty_decimals ? line->qty_decimals : '0');
  // Only one digit fits: a negative count becomes 0, and 12 would be stored as 2.
  row->currency_decimals[0] = static_cast<char>('0' + (currency_decimals < 0 ? 0 : currency_decimals % 10));
  row->currency_decimals[1] = '\0';
}

// Equality to 9 decimals, so noise in the last bits of a double does not count as a change.
bool differs(double a, double b) { return d_compare(a, b, 9) != 0; }

}  // namespace

// Returns -1 when a rate was found and 0 when not, so the result can be tested as a condition. On
// 0 the caller's rate is left untouched and a message has been shown.
int ExchangeRateNow(const char* company, const char* currency, double* rate) {
  int sysdir = -1;
  char year[3] = {}, type[3] = {}, base[4] = {}, period[3] = {};
  // If the company's file cannot be opened, the period settings stay blank and the rate is still
  // looked up with them.
  if (CompanyAOpen(company ? company : "", nullptr, "sysdir.m", 0, &sysdir, 0, 0) >= 0) {
    pl_period_settings(sysdir, year, type, base, period);
    dbi_close(sysdir, 0);
  }
  if (SysKeyExists("POPLANTYPE")) {
    const std::string plan = trimmed_right(SysKeyValue("POPLANTYPE", "10"));
    // The purchasing setting replaces the company's rate type only when it names an existing type.
    if (!plan.empty() && currency_type_exists(plan.c_str())) std::snprintf(type, sizeof type, "%.2s", plan.c_str());
  }
  gettime(nullptr, nullptr, Getsysdate());
  const int found_rate = exchange_rate_read(base, year, currency, type, period, Getsysdate(), company ? company : "");
  if (found_rate != 0 && found_rate != -2) {
    StockShow("rate_missing", currency);
    return 0;
  }
  // A zero rate counts as 1, which also keeps the inversion below from dividing by zero.
  double found = current_rate.rate == 0 ? 1 : current_rate.rate;
  // The result is always a rate to divide by: a rate with operator / is kept and any other is
  // inverted, so 0.8 becomes 1.25. This matches the / that the order rows store as their operator.
  found = current_rate.currency_operator[0] == '/' ? found : 1 / found;
  // Rounded to 6 decimals unless the setting says NO: an inverted 3 gives 0.333333.
  if (trimmed_right(SysKeyValue("EXCHROUND", "10")) != "NO") found = vemoround(found, 6, 0);
  *rate = found;
  return -1;
}

void CreateOrderVarianceRow(const podet_rec* line, const pohead_rec* header, int currency_decimals,
                            double unit_cost, const char (*analysis)[11]) {
  if (line->line_type == 'C') return;
  povhst_rec row{};
  // Relies on the order line record beginning with its order and line numbers, the 14 characters
  // of the line key.
  variance_history_put_key(&row, reinterpret_cast<const char*>(line), 1);
  std::snprintf(row.row_type, sizeof row.row_type, "ORD");
  std::snprintf(row.rate_operator, sizeof row.rate_operator, "/");
  fill_from_order(&row, line, header, currency_decimals, unit_cost);
  if (analysis && UsingDA0512())
    for (int i = 0; i < 6; ++i) std::snprintf(row.analysis[i], sizeof row.analysis[i], "%.10s", analysis[i]);
  row_changed(file_status(FileWrite(povhst_file, kInstance, &row, 1)), "purchase variance row");
}

// Brings the order row in line with a changed order line: deletes the history when the line has
// become type C, creates the row when it is missing, and otherwise rewrites it only if something
// differs.
void SyncOrderVarianceRow(const podet_rec* line, const pohead_rec* header, int currency_decimals,
                          double unit_cost) {
  if (line->line_type == 'C') {
    DeleteLineVarianceRows(reinterpret_cast<const char*>(line));
    return;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%s", VarianceKey(line->order_no, line->line_no, 1));
  povhst_rec row{};
  LockWait wait(std::string("variance row ") + key);
  // A held row is tried again for as long as StockRowHeld agrees. A missing row is created without
  // analysis codes, since none are passed in here; any other status is handed to row_changed.
  while (!FileRead(povhst_file, kInstance, "D", 1, key, 1, &row, 0)) {
    if (*Geterrcode() == dbstatus::locked && StockRowHeld(wait, "povhst_locked", key)) continue;
    if (*Geterrcode() == dbstatus::missing)
      CreateOrderVarianceRow(line, header, currency_decimals, unit_cost, nullptr);
    else
      row_changed(*Geterrcode(), "purchase variance row");
    return;
  }
  // Starting from a copy keeps the fields that do not come from the order, such as the analysis
  // codes.
  povhst_rec refreshed = row;
  if (variance_history_text(header->currency, 3) != variance_history_text(row.currency, 3))
    std::snprintf(refreshed.rate_operator, sizeof refreshed.rate_operator, "/");
  fill_from_order(&refreshed, line, header, currency_decimals, unit_cost);
  // The bytes ahead of unit_cost are compared as they stand, and the rates and prices by value
  // with a tolerance.
  const bool changed =
      std::memcmp(&refreshed, &row, offsetof(povhst_rec, unit_cost)) != 0 ||
      differs(refreshed.unit_cost, row.unit_cost) || differs(refreshed.order_rate, row.order_rate) ||
      differs(refreshed.unit_price, row.unit_price) || differs(refreshed.header_rate, row.header_rate);
  if (changed) row_changed(file_status(FileRewrite(povhst_file, kInstance, &refreshed)), "purchase variance row");
  // Needed on the unchanged path too, because the row was read with a lock.
  FileUnlock(povhst_file, kInstance);
}

void DeleteLineVarianceRows(const char* line_key) {
  char key[121];
  povhst_rec row{};
  // Starts again from the first row each time, as the one before it has just been deleted. This is
  // why a failure inside must return: the same row would otherwise be found again without end.
  for (bool found = first_of_line(line_key, &row, key); found; found = first_of_line(line_key, &row, key)) {
    std::memcpy(key, &row, kVarianceKeyLength);
    key[kVarianceKeyLength] = '\0';
    LockWait wait(std::string("variance row ") + key);
    int status;
    // Reads the row again by its full key, this time with a lock, and repeats while it is held and
    // the wait goes on.
    while ((status = FileRead(povhst_file, kInstance, "D", 1, key, 1, &row, 0) ? dbstatus::ok : *Geterrcode()) ==
               dbstatus::locked &&
           StockRowHeld(wait, "povhst_locked", key)) {
    }
    if (status == dbstatus::ok && !FileDelete(povhst_file, kInstance)) status = file_status(0);
    // A row held past the wait, or one that cannot be read or deleted,
    // would leave the line's rows half deleted: the change fails.
    if (status != dbstatus::ok) {
      row_changed(status, "purchase variance row");
      FileUnlock(povhst_file, kInstance);
      return;
    }
  }
  // The loop ends both when no rows are left and when a read fails; the status code is passed on
  // so that a failure is not taken for the end.
  row_read(*Geterrcode(), "purchase variance rows");
}

// Writes the row as a new one under the next free number of its line. The caller's record is
// changed too: its key becomes the new one.
bool CopyVarianceRowUp(povhst_rec* row) {
  char line_key[kVarianceHistoryLineKey + 1];
  std::memcpy(line_key, row, kVarianceHistoryLineKey);
  line_key[kVarianceHistoryLineKey] = '\0';
  const int number = next_row_number(line_key);
  // Number 0 means the rows could not be read, and the status code of that read is still the
  // current one here.
  if (number == 0) return row_read(*Geterrcode(), "purchase variance rows");
  variance_history_put_key(row, line_key, number);
  return row_changed(file_status(FileWrite(povhst_file, kInstance, row, 1)), "purchase variance row");
}

// Builds the receipt row on the order row, so supplier, prices and currency are taken over from
// it. A null quantity or amount is stored as 0.
void WriteReceiptVarianceRow(const pohead_rec* header, const char* line_key, const char* receipt_reference,
                             const char* receipt_date, const double* quantity, const char* control_record,
                             const double* amount, const double* rate) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", VarianceKey(line_key, line_key + 10, 1));
  povhst_rec row{};
  if (!FileRead(povhst_file, kInstance, "D", 1, key, 0, &row, 0)) {
    // No order row, no receipt row; one that could not be read is told.
    row_read(*Geterrcode(), "purchase variance row");
    return;
  }
  std::snprintf(row.row_type, sizeof row.row_type, "REC");
  row.date = static_cast<std::int32_t>(datchk(receipt_date));
  char reference[13];
  // Padded to 12 characters so that both halves exist: GRN0012345 is stored as GRN001 and 2345
  // followed by two blanks.
  std::snprintf(reference, sizeof reference, "%-12.12s", receipt_reference ? receipt_reference : "");
  std::snprintf(row.receipt_ref, sizeof row.receipt_ref, "%.6s", reference);
  std::snprintf(row.receipt_ref2, sizeof row.receipt_ref2, "%.6s", reference + 6);
  row.qty = quantity ? *quantity : 0;
  row.receipt_amount = amount ? *amount : 0;
  double today = 0;
  // A given rate of zero or more is taken as it is; null or a negative one means that none was
  // given. Today's rate then applies only if both the setting and the control record ask for it
  // and one is found, otherwise the order's own rate. The lookup comes last in the condition
  // because it shows a message when it finds no rate.
  if (rate && *rate >= 0)
    row.receipt_rate = *rate;
  else if (SysKeyYes("POCURRRAT", "10") && control_record && control_record[53] == '1' &&
           ExchangeRateNow(std::string(header->company, strnlen(header->company, 3)).c_str(),
                           variance_history_text(header->currency, 3).c_str(), &today))
    row.receipt_rate = today;
  else
    row.receipt_rate = header->exchange_rate;
  CopyVarianceRowUp(&row);
}

// Returns -1 with the stored rate of the first receipt row that has the reference, or 0 with rate
// untouched. A failed read also gives 0.
int ReceiptRate(const char* receipt_reference, const char* line_key, double* rate, bool* order_found) {
  *order_found = false;
  const std::string wanted = trimmed_right(receipt_reference ? receipt_reference : "");
  char key[121];
  povhst_rec row{};
  for (bool found = first_of_line(line_key, &row, key); found; found = next_of_line(line_key, &row, key)) {
    // The order row has the lowest number, so it is normally met before any receipt row and the
    // flag is set even when the search stops early.
    if (std::strncmp(row.row_type, "ORD", 3) == 0) *order_found = true;
    if (std::strncmp(row.row_type, "REC", 3) == 0 && trimmed_right(ReceiptReferenceOf(&row)) == wanted) {
      *rate = row.receipt_rate;
      return -1;
    }
  }
  return 0;
}
