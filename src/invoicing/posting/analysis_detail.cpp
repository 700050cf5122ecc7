// The sales-analysis detail rows of opsadet.m (the history row with its
// date as a day number and a sequence number per customer, warehouse,
// product and day) and the legal-paper register rows of a document.
#include "src/invoicing/posting/analysis_detail.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/fields.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/sequence_numbers.h"
#include "src/invoicing/posting/posting_rows.h"
#include "src/datafile/access/document_failure.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

// Converts sales-analysis rows between their history and packed detail forms, numbers and stores
// the detail rows, and builds the legal-paper register rows. To store a detail row, the writer
// looks up the last number in the row's group, adds one, and starts over if that number has
// meanwhile been taken. Register rows are plain byte arrays filled at fixed offsets, and a refused
// write fails the document unless the row is already there. The detail register writer adds each
// line's amount to a total kept by the caller, and the header writer stores such a total.
constexpr int sequence_width = 6;
constexpr int write_attempts = 100;       // a write refused for another reason ends the retries

// Puts at most width bytes of the text at an offset of a register row.
void put_at(char* row, std::size_t offset, std::string_view text, std::size_t width) {
  // No ending zero is written, and a shorter text leaves the rest of its field untouched, which is
  // zero bytes in the rows built here. The caller must keep offset plus width inside the row.
  std::memcpy(row + offset, text.data(), std::min(text.size(), width));
}

// For patterns with a single text argument. The view is copied to a string because it need not end
// in a zero; results are cut at 63 characters.
std::string format(const char* pattern, std::string_view text) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, pattern, std::string(text).c_str());
  return buffer;
}

// Stops at the first zero byte or at the full width, so a field filled to its last byte, with no
// ending zero, is read correctly.
std::string field(const void* record, std::size_t offset, std::size_t width) {
  const char* bytes = static_cast<const char*>(record) + offset;
  return std::string(bytes, strnlen(bytes, width));
}

// Copied byte by byte because offsets such as 111 are not aligned for a double, so a pointer cast
// would be undefined behaviour.
void put_double(char* row, std::size_t offset, double value) { std::memcpy(row + offset, &value, sizeof value); }

double double_at(const void* record, std::size_t offset) {
  double value;
  std::memcpy(&value, static_cast<const char*>(record) + offset, sizeof value);
  return value;
}

}  // namespace

namespace {

// The fields a history row and its packed detail row have alike, copied
// from one to the other.
template <typename To, typename From>
void copy_shared_fields(To& to, const From& from) {
  // The date is absent from this list because one row holds it as text and the other as a day
  // number; packing and unpacking convert it themselves.
  copy_text(to.customer, from.customer);
  copy_text(to.warehouse, from.warehouse);
  copy_text(to.product, from.product);
  copy_text(to.invoice_no, from.invoice_no);
  to.quantity = from.quantity;
  to.value = from.value;
  to.cost = from.cost;
  to.list_value = from.list_value;
  copy_text(to.invoice_account, from.invoice_account);
  copy_text(to.statement_account, from.statement_account);
  copy_text(to.third_account, from.third_account);
  copy_text(to.header_text, from.header_text);
  for (int i = 0; i < 3; ++i) {
    copy_text(to.header_codes[i], from.header_codes[i]);
    copy_text(to.line_codes[i], from.line_codes[i]);
    copy_text(to.order_anal[i], from.order_anal[i]);
    copy_text(to.line_anal[i], from.line_anal[i]);
  }
  copy_text(to.unit, from.unit);
  copy_text(to.factor_operator, from.factor_operator);
  to.unit_factor = from.unit_factor;
  to.bundle_flag[0] = from.bundle_flag[0];
}

}  // namespace

// The sequence is left as zero bytes here; opsadet_write fills it in when the row is stored.
void opsadet_pack(const opsahist_rec& history, opsadet_rec& detail) {
  std::memset(&detail, 0, sizeof detail);
  copy_shared_fields(detail, history);
  // The date is copied into a zeroed, longer buffer because the field itself may have no ending
  // zero for datchk to stop at.
  char date[11] = {};
  std::memcpy(date, history.invoice_date, sizeof history.invoice_date);
  detail.day = static_cast<int>(datchk(date));
  detail.unused_91 = history.unused_90;
}

// The reverse of opsadet_pack, except that the sequence number has no place in the history row and
// is dropped. The history passed in is also the result.
opsahist_rec& opsadet_unpack(const opsadet_rec& detail, opsahist_rec& history) {
  std::memset(&history, 0, sizeof history);
  copy_shared_fields(history, detail);
  // Day 0 stands for no date and leaves the history date as zero bytes.
  if (detail.day != 0) {
    char date[16] = {};
    datconv(date, detail.day);
    std::memcpy(history.invoice_date, date, sizeof history.invoice_date);
  }
  history.unused_90 = detail.unused_91;
  return history;
}

namespace {

// The group of a detail record: customer, warehouse, product and day.
bool same_group(const opsadet_rec& a, const opsadet_rec& b) {
  // Cuts at the first zero byte and drops trailing spaces, so a space-filled field equals a
  // zero-filled one with the same text.
  const auto text = [](const char* field, std::size_t width) {
    std::string value(field, strnlen(field, width));
    while (!value.empty() && value.back() == ' ') value.pop_back();
    return value;
  };
  return text(a.customer, 8) == text(b.customer, 8) && text(a.warehouse, 2) == text(b.warehouse, 2) &&
         text(a.product, 20) == text(b.product, 20) && a.day == b.day;
}

}  // namespace

int opsadet_last(int instance, opsadet_rec& row, int* first) {
  // Placed at the group's sequence "999999" (its key built from the record
  // by the table's key format), the row before is the group's last.
  opsadet_rec probe = row;
  // The flag is cleared once the file is placed, so a further call with the same flag steps one
  // more row back through the group.
  if (*first) {
    std::snprintf(probe.sequence, sizeof probe.sequence, "%s",
                  EncodeSequenceNumber(1000000 - 1, sequence_width));
    *first = 0;
    FXSelect(opsadet_file, -1);
    // Finding no row at that number is the usual case and still leaves a place to step back from.
    if (!FileRead(opsadet_file, instance, "D", 1, nullptr, lockflag::none, &probe, 0) &&
        !dbstatus::no_row(*Geterrcode())) {
      row_read(*Geterrcode(), "the sales-analysis detail");
      return 0;
    }
  }
  opsadet_rec found{};
  FXSelect(opsadet_file, -1);
  if (!FileRead(opsadet_file, instance, "P", 1, nullptr, lockflag::none, &found, 0)) {
    // A failed read is no group without rows: the document fails rather
    // than number a row after the wrong one.
    if (!dbstatus::no_row(*Geterrcode())) row_read(*Geterrcode(), "the sales-analysis detail");
    return 0;
  }
  // The row before may belong to another group, which means this one has no rows yet. The caller's
  // row is then left unchanged.
  if (!same_group(found, row)) return 0;
  row = found;
  return -1;
}

// Works on a copy, since opsadet_last overwrites the row it is given. An empty group starts at 1,
// and a last sequence of "000041" gives 42.
double opsadet_next_seq(const opsadet_rec& row) {
  opsadet_rec last = row;
  int first = 1;
  if (!opsadet_last(1, last, &first)) return 1;
  return std::atof(last.sequence) + 1;
}

// Returns 0 once the row is stored, with its number left in row.sequence, or else the failing
// status. The number is not reserved: if two writers both find 7 as the last, both try 8, and the
// one refused as a duplicate looks again and tries 9.
int opsadet_write(int instance, opsadet_rec& row) {
  for (int attempt = 0; attempt < write_attempts; ++attempt) {
    std::snprintf(row.sequence, sizeof row.sequence, "%s", EncodeSequenceNumber(opsadet_next_seq(row), sequence_width));
    FXSelect(opsadet_file, -1);
    if (FileWrite(opsadet_file, instance, &row, 0)) return 0;
    const int status = *Geterrcode();
    // A refused write with a status of 0 or more is turned into an error, as the caller would read
    // 0 as success.
    if (status != dbstatus::duplicate) return status < 0 ? status : dbstatus::error;
  }
  return dbstatus::duplicate;
}

namespace {

// A register row already on file (the order's own, from before) stands; any
// other refused write fails the document.
void register_row_written(int status, const char* table, const std::string& key) {
  if (status >= 0 || status == dbstatus::duplicate) return;
  document_failed(std::string("the legal-paper register row ") + key + " of " + table + " could not be written");
}

}  // namespace

void lp_header_row_write(invoice_run& run, double lp_line_total) {
  // The last value starts at 127 and takes 8 bytes, which fills the row exactly.
  char row[135] = {};
  const std::string order(field_view(run.head.order_no));
  // A credit marked 'n' in the legal-paper header is keyed by "P", the customer padded to 8 and
  // the order padded to 10, 19 characters in all; every other document by "S" and the order
  // number.
  const std::string key = run.is_credit && byte_at(run.lp_head, 298) == 'n'
                              ? format("P%-8.8s", field_view(run.head.customer)) + format("%-10.10s", order)
                              : "S" + order;
  put_at(row, 0, key, 20);
  put_at(row, 20, field(&run.lp_head, 69, 3), 3);
  put_at(row, 23, field(&run.lp_head, 108, 17), 17);
  put_at(row, 40, row_text(run.lp_head.doc_type), 11);
  put_at(row, 51, row_text(run.lp_head.doc_layout), 11);
  // The field before ends at byte 61, so bytes 62 to 70 stay zero.
  put_at(row, 71, field(&run.head, 344, 9), 9);
  put_at(row, 80, row_text(run.lp_head.comments), 31);
  put_double(row, 111, double_at(&run.lp_head, 142));
  put_double(row, 119, double_at(&run.lp_head, 150));
  put_double(row, 127, lp_line_total);
  register_row_written(AWrite(run.h_cerephl, row, sizeof row, 1), "cerephl.m", key);
}

void lp_detail_row_write(invoice_run& run, double* lp_line_total) {
  char row[146] = {};
  // Only the first of the two bytes is used, and an empty field becomes one space.
  const std::string transit = format("%-1.1s", field(&run.lp_head, 64, 2));
  const std::string use = field(&run.lp_head, 66, 3);
  const std::string date = field(&run.head, 344, 10);
  put_at(row, 0, "S", 1);
  // The customer and order are padded with spaces, so the first 19 bytes hold no gaps and can
  // serve as the key text in a failure message.
  put_at(row, 1, format("%-8.8s", field_view(run.head.customer)), 8);
  put_at(row, 9, format("%-10.10s", field_view(run.head.order_no)), 10);
  put_at(row, 19, format("%-2.2s", date), 2);
  put_at(row, 21, transit, 1);
  put_at(row, 22, use, 3);
  put_at(row, 25, std::string(10, ' '), 10);
  put_at(row, 35, transit, 1);
  put_at(row, 36, format("%-2.2s", use), 2);
  put_at(row, 38, field(&run.lp_line, 59, 2), 2);
  put_at(row, 40, std::string(10, ' '), 10);
  put_at(row, 50, transit, 1);
  put_at(row, 51, format("%-2.2s", use), 2);
  put_at(row, 53, field(&run.lp_line, 65, 2), 2);
  put_at(row, 55, field(&run.lp_line, 19, 36), 36);
  if (field_view(run.head.invoice_date).empty()) {
    put_at(row, 91, std::string(8, ' '), 8);
  } else if (run.lp_rep_flag != 0) {
    char day[16];
    // The day number is filled with zeros to eight digits, so 45000 becomes "00045000"; the ninth
    // byte of the field stays zero.
    std::snprintf(day, sizeof day, "%08ld", datchk(date.c_str()));
    put_at(row, 91, day, 9);
  } else {
    char text[16];
    // Turns the date's parts round, so "31/12/07" becomes "07/12/31". The size tests keep the
    // pointers inside a short date, whose missing parts print as spaces.
    std::snprintf(text, sizeof text, "%2.2s/%2.2s/%2.2s", date.size() > 6 ? date.c_str() + 6 : "",
                  date.size() > 3 ? date.c_str() + 3 : "", date.c_str());
    put_at(row, 91, text, 9);
  }
  put_double(row, 100, double_at(&run.lp_line, 91));
  put_double(row, 108, double_at(&run.lp_line, 99));
  put_double(row, 116, run.lp_head.ipi_tax_tot);
  put_double(row, 124, run.line.vat_rate);
  put_at(row, 132, field(&run.lp_line, 67, 2), 2);
  put_at(row, 134, field(&run.lp_head, 106, 2), 2);
  // The line's value with its VAT, so 100.00 and 20.00 give 120.00. The same figure goes into the
  // row and the caller's total.
  const double amount = run.line.value + run.line.vat_amount;
  put_double(row, 136, amount);
  const char type = run.line.line_type[0];
  // Lines of type c or C leave this byte zero. Others get "S" when the legal-paper byte is a space
  // or zero, and "P" for anything else.
  if (type != 'c' && type != 'C') put_at(row, 144, byte_at(run.lp_line, 115) == ' ' || byte_at(run.lp_line, 115) == '\0' ? "S" : "P", 1);
  // A row already on file is accepted here, and its amount is still added to the total below.
  register_row_written(AWrite(run.h_cerepdl, row, sizeof row, 1), "cerepdl.m", std::string(row, 19));
  *lp_line_total += amount;
}
