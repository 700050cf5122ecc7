// Invoice and credit-note numbers of the invoice run.
#include "src/invoicing/loop/invoice_numbering.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/strings.h"
#include "platform/core/run/sysrec.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"
#include "src/salesledger/tables/number_range_tables.h"
#include "src/salesledger/number_ranges.h"

namespace {

// Keys of the two series records. With number ranges the record's value is read as a range type;
// with plain series numbering it is the last number given.
constexpr const char* invoice_series = "OPLASTINV";
constexpr const char* credit_series = "OPLASTCRN";

// Number ranges number the documents (rather than VAT protocol numbers).
bool ranges_in_use(const invoice_run& run) {
  return UsingDA0687() && !(UsingDA0789() && run.vpn_on);
}

bool credit_order(const char* order_no) { return std::strncmp(order_no, "CN", 2) == 0; }

// Finds the range code of a range type in cestype.m and checks that the
// range holds count numbers; false when the check refuses or the range
// types cannot be read (which is no answer that the type has no range).
bool range_holds(const invoice_run& run, const char* series_value, char* type, char* code, int count) {
  // Type and code are written with a size of 12, so both buffers must hold at least that many
  // bytes.
  std::snprintf(type, 12, "%.11s", trimmed_left(trimmed_right(series_value)).c_str());
  code[0] = '\0';
  char key[121];
  std::snprintf(key, sizeof key, "%s", type);
  cestype_rec row{};
  if (!FileReadFrom(cestype_file, 1, 1, key, &row)) return row_read(*Geterrcode(), "cestype.m");
  char wanted[11];
  std::snprintf(wanted, sizeof wanted, "%-10.10s", type);
  // The row read may belong to another range type, so the blank-padded type is compared over its
  // ten characters. No match is not a refusal: the code stays empty, and invoice_reference_assign
  // then passes over this range.
  if (std::memcmp(row.range_type, wanted, 10) != 0) return true;
  std::snprintf(code, 12, "%.10s", row.range_code);
  return check_range_numbers(type, code, run.range_date, count) == 1;
}

// The reference from a range; any refusal leaves inv_no empty.
void range_reference(invoice_run& run, const char* type, const char* code) {
  char number[32] = {};
  if (next_range_number(type, code, run.range_row, "op", number, run.range_date, run.range_customer,
                        run.range_batch) == 1) {
    // Padded with blanks to the full ten characters of a reference.
    std::snprintf(run.inv_no, sizeof run.inv_no, "%-10.10s", number);
    return;
  }
  run.inv_no[0] = '\0';
  // A question put off is no refusal: the document runs again once asked.
  if (!range_date_question_waiting()) tell_after_transaction("ref_no_error", number, run.order_no, 0);
}

// The VAT protocol number of the order's register: true when given.
bool protocol_reference(invoice_run& run) {
  // An order that already carries a number keeps it, so running it again does not draw another
  // from the register's range.
  if (run.head.invoice_no[0] != '\0' && !trimmed_left(trimmed_right(run.head.invoice_no)).empty()) {
    std::snprintf(run.inv_no, sizeof run.inv_no, "%.10s", run.head.invoice_no);
    return true;
  }
  char row[32] = {}, number[32] = {}, customer[10];
  std::snprintf(customer, sizeof customer, "%.9s", run.head.customer);
  const char* date = run.instant ? run.head.effective_date : run.eff_date;
  if (next_range_number("ARINVVP", run.head_x.vat_register, row, "AR", number, date, customer, run.batch_name) ==
      1) {
    std::snprintf(run.inv_no, sizeof run.inv_no, "%.10s", number);
    return true;
  }
  tell_after_transaction("vpn_failed", run.order_no, 0);
  return false;
}

// A new number from the series value in last_no: inv_no and last_no set.
void next_series_number(invoice_run& run, const char* series_key) {
  const std::string last = trimmed_right(run.last_no);
  // Zeros of the same length as the value tell a real zero from text that is no number. "0000000"
  // is a valid start and leads to 1, while "ABC" also reads as 0 but differs from "000", so the
  // order number becomes the reference.
  const std::string zeros = std::string("00000000").substr(0, std::min<std::size_t>(8, last.size()));
  const double value = std::atof(run.last_no);
  if (last.empty() || (value == 0 && last != zeros)) {
    std::snprintf(run.inv_no, sizeof run.inv_no, "%.10s", run.order_no);
    return;
  }
  double next = value + 1;
  // The number restarts at 1 when its digits run out: after 999999 with separate credit-note
  // series, which give one place to a letter, and after 9999999 otherwise.
  if ((run.crn_own_series && next > 999999) || next > 9999999) next = 1;
  const bool prefix_mode =
      !trimmed_left(trimmed_right(SysKeyValue("OPPREFIX", "10"))).empty() && SysKeyYes("OPPSTPREFX", "10");
  char prefix[3] = "OP";
  // The prefix comes from the order number. For a credit note the first two characters are
  // skipped, so "CNAB1234" gives "AB".
  if (prefix_mode) std::snprintf(prefix, sizeof prefix, "%.2s", run.order_no + (run.is_credit ? 2 : 0));
  char text[32];
  if (!run.crn_own_series)
    std::snprintf(text, sizeof text, "%2.2s/%7.0f", prefix, next);
  else if (std::strcmp(series_key, credit_series) == 0)
    std::snprintf(text, sizeof text, "%2.2s/C%6.0f", prefix, next);
  else
    std::snprintf(text, sizeof text, "%2.2s/I%6.0f", prefix, next);
  // The number was padded with blanks, which become zeros here: 123 gives "OP/0000123" in the
  // shared series and "OP/I000123" or "OP/C000123" in separate ones, ten characters each.
  for (int i = 0; i < 10 && text[i]; ++i)
    if (text[i] == ' ') text[i] = '0';
  std::snprintf(run.inv_no, sizeof run.inv_no, "%.10s", text);
  // Only the digits go back into last_no, past "OP/" or "OP/I", so that the next call can read
  // them as a number.
  std::snprintf(run.last_no, sizeof run.last_no, "%.7s", run.inv_no + (run.crn_own_series ? 4 : 3));
}

}  // namespace

int check_invoice_ranges(invoice_run& run) {
  // An instant run makes one document, and the order number decides which of the two counts it
  // belongs to.
  if (run.instant) {
    if (credit_order(run.order_no))
      run.credit_count = 1;
    else
      run.invoice_count = 1;
  }
  bool enough = true;
  std::string credit_value = trimmed_left(trimmed_right(SysKeyValue(credit_series, "10")));
  // A credit series value of "INVOICE" means credit notes draw on the invoice numbers, so 5
  // invoices and 2 credit notes are checked as 7. The sum stays in run.invoice_count, so a second
  // call with the same counts would add the credit notes again.
  if (run.credit_count > 0 && credit_value != "INVOICE") {
    enough = range_holds(run, credit_value.c_str(), run.crn_range_type, run.crn_range_code, run.credit_count);
  } else {
    run.invoice_count += run.credit_count;
  }
  if (run.invoice_count > 0) {
    const std::string invoice_value = trimmed_left(trimmed_right(SysKeyValue(invoice_series, "10")));
    // Checked even when the credit range has already failed, so that the invoice range type and
    // code are set as well.
    if (!range_holds(run, invoice_value.c_str(), run.inv_range_type, run.inv_range_code, run.invoice_count))
      enough = false;
  }
  return enough ? 0 : -1;
}

// Tries the number ranges first, then the VAT protocol number, then the series record. An empty
// inv_no on return means that no number could be given.
void invoice_reference_assign(invoice_run& run) {
  const char* series_key = run.is_credit ? credit_series : invoice_series;
  if (run.is_credit) {
    int status = 0;
    const char* value = syskey(credit_series, syskey_quiet, nullptr, &status);
    // A series record that cannot be read tells neither series: no number.
    if (read_failed(status)) {
      row_read(status, "sysdir.m");
      run.inv_no[0] = '\0';
      return;
    }
    // With no credit series record, or a value starting with 'I', credit notes are numbered from
    // the invoice series.
    if (status != dbstatus::ok || value[0] == 'I') series_key = invoice_series;
  }
  const int sysdir = FileHandle(SYSDIR_FILE_NUMBER, 2);
  dbi_unlock(sysdir, 0);
  sysdir_rec row{};
  int missing = 0;
  // The record stays locked from this read until the new number is written back, so that two runs
  // cannot take the same number. Each way out from here must release the lock.
  SysKeyRowLock(series_key, reinterpret_cast<char*>(&row), &missing);
  const int read_status = *Geterrcode();
  std::snprintf(run.last_no, sizeof run.last_no, "%.11s", row.value);

  run.series_numbering = 0;
  const bool no_number_yet = trimmed_left(trimmed_right(run.head.invoice_no)).empty();
  if (ranges_in_use(run) && run.is_credit && run.crn_range_code[0] && no_number_yet) {
    range_reference(run, run.crn_range_type, run.crn_range_code);
  } else if (ranges_in_use(run) && run.inv_range_code[0] && no_number_yet) {
    // A credit note without a range code of its own also ends up here and takes its number from
    // the invoice range.
    range_reference(run, run.inv_range_type, run.inv_range_code);
  } else {
    run.series_numbering = -1;
    // When no protocol number is given, series_numbering stays -1 and the series record supplies
    // the number after all.
    if (UsingDA0789() && run.vpn_on) run.series_numbering = protocol_reference(run) ? 0 : -1;
  }
  if (!run.series_numbering) {
    dbi_unlock(sysdir, 0);
    return;
  }

  const bool reprint = run.instant && (run.head.status[0] == '8' || run.head.status[0] == 'C');
  // A batch document takes a new series number, an instant one only at status 7. At status 8 or C
  // the number already in the header is used again at the end.
  if (!run.instant || run.head.status[0] == '7') {
    if (read_status < 0 && !missing) {
      // The series record could not be read: no number can be given safely.
      run.inv_no[0] = '\0';
      dbi_unlock(sysdir, 0);
      return;
    }
    next_series_number(run, series_key);
    if (!missing) {
      std::memset(row.value, 0, sizeof row.value);
      std::snprintf(row.value, sizeof row.value, "%s", run.last_no);
      // If the new last number cannot be stored, the reference is withdrawn, because the next
      // document would be given the same one.
      if (ARewrite(sysdir, &row, static_cast<int>(sizeof row), 1) < 0) run.inv_no[0] = '\0';
    }
  }
  dbi_unlock(sysdir, 0);
  if (reprint) std::snprintf(run.inv_no, sizeof run.inv_no, "%.10s", run.head.invoice_no);
}
