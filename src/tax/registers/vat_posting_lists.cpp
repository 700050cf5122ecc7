// Posting lines of VAT adjustments: merged, subtracted and summarised.
#include "src/tax/registers/vat_posting_lists.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tax/intphase.h"

namespace {

// Copies width characters of the field into out with a NUL.
void split(char* out, const char* field, int width) {
  // out needs width + 1 bytes; padding blanks are copied along.
  std::memcpy(out, field, width);
  out[width] = '\0';
}

}  // namespace

// Sets up a list with a single key at offset 0, so a record type must begin with its key fields,
// in the order and widths the key texts below use.
void vat_list_create(LinkedList* list, int record_size, int key_length) {
  *list = LinkedList{};
  list->data_size = record_size;
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = 0;
  list->key_length[0] = key_length;
  list_create(list);
}

void vat_posting_list_create(LinkedList* list, int key_length) {
  vat_list_create(list, sizeof(vat_posting_line), key_length);
}

void vat_summary_list_create(LinkedList* list) {
  vat_list_create(list, sizeof(vat_summary_line), vat_summary_key_length);
}

void vat_posting_line_merge(LinkedList* list, const vat_posting_line* line) {
  vat_posting_line merged{};
  char key[vat_posting_key_length + 2];
  // Each part is cut or blank-padded to its fixed width, 35 characters in all, so that equal
  // values give equal keys.
  std::snprintf(key, sizeof key, "%-3.3s%-16.16s%-4.4s%-2.2s%-10.10s", line->currency, line->nominal, line->year,
                line->period, line->ref_text);
  if (list_read(list, "D", 0, key, &merged)) {
    // A line already present takes the new operator and adds the amounts; its other fields stay as
    // first stored.
    std::memcpy(merged.rate_operator, line->rate_operator, sizeof merged.rate_operator);
    merged.base_amount += line->base_amount;
    merged.tran_amount += line->tran_amount;
    list_rewrite(list, &merged);
    return;
  }
  merged = *line;
  // The padded key text replaces the leading fields, so that the stored record matches the key a
  // later call builds.
  std::memcpy(&merged, key, vat_merge_key_length);
  list_write(list, &merged);
}

// Sums the matching lines and takes the sums off the caller's two totals; the list itself is not
// changed.
void vat_posting_lines_subtract(LinkedList* list, double* base_amount, double* tran_amount, const char* currency,
                                const char* period, const char* year, const char* reference) {
  char wanted_currency[4], wanted_rest[17];
  std::snprintf(wanted_currency, sizeof wanted_currency, "%-3.3s", currency);
  std::snprintf(wanted_rest, sizeof wanted_rest, "%-4.4s%-2.2s%-10.10s", year, period, reference);
  // When the check gives zero, the currency alone selects the lines; otherwise year, period and
  // reference must match too.
  const bool whole_key = intphase_check() != 0;
  double base_sum = 0, tran_sum = 0;
  vat_posting_line line{};
  for (int found = list_read(list, "F", 0, nullptr, &line); found; found = list_read(list, "N", 0, nullptr, &line)) {
    if (std::memcmp(line.currency, wanted_currency, 3) != 0) continue;
    // One comparison covers year (4), period (2) and reference (10), which relies on these fields
    // lying next to each other in the record.
    if (whole_key && std::memcmp(line.year, wanted_rest, 16) != 0) continue;
    base_sum += line.base_amount;
    tran_sum += line.tran_amount;
  }
  // A base sum of zero, as when nothing matched, leaves both totals as they were.
  if (base_sum == 0) return;
  *base_amount -= base_sum;
  *tran_amount -= tran_sum;
}

void vat_summary_line_add(LinkedList* list, const char* document, const char* year, const char* period,
                          const char* nominal, const char* account, const char* currency, const char* text,
                          const char* rate_operator, double amount1, double amount2, double rate, const char* flag) {
  vat_summary_line line{};
  // The widths 1, 4, 2, 3, 16, 10 and 8 fix the offsets at which vat_summary_line_next cuts the
  // key apart; change both together.
  std::snprintf(line.key, sizeof line.key, "%1.1s%-4.4s%-2.2s%-3.3s%-16.16s%-10.10s%-8.8s", flag, year, period,
                currency, nominal, document, account);
  char key[vat_summary_key_length + 1];
  // The search key is a separate copy because the read delivers its record into line. When nothing
  // is found, the write below still uses the key set in line.
  std::memcpy(key, line.key, sizeof key);
  if (list_read(list, "D", 0, key, &line)) {
    // Only the amounts accumulate; text, rate and conversion remain those of the first line with
    // this key.
    line.amount1 += amount1;
    line.amount2 += amount2;
    list_rewrite(list, &line);
    return;
  }
  std::snprintf(line.text, sizeof line.text, "%.8s", text ? text : "");
  line.amount1 = amount1;
  line.amount2 = amount2;
  // With alternative currencies the conversion stands for operator and rate.
  if (UsingDA0659()) {
    std::memcpy(line.conversion, &current_conversion, sizeof line.conversion);
  } else {
    std::snprintf(line.rate_operator, sizeof line.rate_operator, "%.1s", rate_operator ? rate_operator : "");
    line.rate = rate;
  }
  list_write(list, &line);
}

// A non-zero first starts at the head of the list, zero goes on from the last read. At the end it
// returns 0 and leaves the outputs untouched.
int vat_summary_line_next(int first, LinkedList* list, char* document, char* year, char* period, char* nominal,
                          char* account, char* currency, char* text, char* rate_operator, double* amount1,
                          double* amount2, double* rate) {
  vat_summary_line line{};
  if (!list_read(list, first ? "F" : "N", 0, nullptr, &line)) return 0;
  const char* key = line.key;
  // Year starts at offset 1 because position 0 holds the flag, which is not handed out.
  split(year, key + 1, 4);
  split(period, key + 5, 2);
  split(currency, key + 7, 3);
  split(nominal, key + 10, 16);
  split(document, key + 26, 10);
  split(account, key + 36, 8);
  std::snprintf(text, 9, "%s", line.text);
  std::snprintf(rate_operator, 2, "%s", line.rate_operator);
  *amount1 = line.amount1;
  *amount2 = line.amount2;
  *rate = line.rate;
  // The line's conversion becomes the current one, so the caller has to use it before reading the
  // next line. Operator and rate come back empty and 0 in this case, as the add did not fill them.
  if (UsingDA0659()) std::memcpy(&current_conversion, line.conversion, sizeof current_conversion);
  return -1;
}

// Hands out posting lines through the same parameter order as vat_summary_line_next. The account
// position has no value here and may be null, whereas empty_text is written without a test.
int vat_summary_read_next(int restart, LinkedList* list, char* reference, char* year, char* period, char* nominal,
                          char* unused, char* currency, char* empty_text, char* rate_operator, double* base_amount,
                          double* tran_amount, double* rate) {
  vat_posting_line line{};
  if (!list_read(list, restart ? "F" : "N", 0, nullptr, &line)) return 0;
  split(reference, line.reference, 10);
  split(year, line.year, 4);
  split(period, line.period, 2);
  split(nominal, line.nominal, 16);
  if (unused) unused[0] = '\0';
  split(currency, line.currency, 3);
  empty_text[0] = '\0';
  std::snprintf(rate_operator, 2, "%s", line.rate_operator);
  *base_amount = line.base_amount;
  *tran_amount = line.tran_amount;
  *rate = line.rate;
  if (UsingDA0659()) std::memcpy(&current_conversion, line.conversion, sizeof current_conversion);
  return -1;
}
