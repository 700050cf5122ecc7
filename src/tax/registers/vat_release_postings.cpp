// Released VAT by code and the nominal lines that move it from the
// deferred-VAT account to the VAT account.
#include "src/tax/registers/vat_release_postings.h"

#include <cstdio>
#include <cstring>

#include "src/datafile/settings/using_da.h"
#include "src/pricing/currency/conversion_rate.h"
#include "src/pricing/currency/currency_conversion.h"
#include "src/tax/registers/vat_posting_lists.h"

namespace {

// Sums released VAT per code, then turns each sum into two nominal lines. vat_posting_add gathers
// the amounts in one list; vat_posting_lines walks it, posts each entry with the sign changed to
// the VAT account and with the sign kept to the deferred account, and empties it. Lines with the
// same letter, currency, account, year, period and batch merge here, and the first one's date and
// rate stay.
void vat_release_postings_add_line(LinkedList* list, char letter, const vat_posting_entry& entry, const char* account, double sign,
              const char* year, const char* period, const char* date, const char* rate_operator, double rate,
              const char* batch) {
  vat_nominal_line line{};
  std::snprintf(line.key, sizeof line.key, "%c%-3.3s%-16.16s%-4.4s%-2.2s%-10.10s", letter, entry.currency, account,
                year, period, batch);
  char key[sizeof line.key];
  // The read fills line, its key included, so the lookup works from a copy.
  std::memcpy(key, line.key, sizeof key);
  if (list_read(list, "D", 0, key, &line)) {
    line.base_amount += sign * entry.base_amount;
    line.tran_amount += sign * entry.tran_amount;
    list_rewrite(list, &line);
    return;
  }
  std::snprintf(line.date, sizeof line.date, "%.8s", date ? date : "");
  line.base_amount = sign * entry.base_amount;
  line.tran_amount = sign * entry.tran_amount;
  // With DA0659 the rate and operator passed in are ignored.
  if (UsingDA0659()) {
    // The entry's own conversion gives the line its rate.
    currency_conversion conversion{};
    std::memcpy(&conversion, entry.conversion, sizeof conversion);
    line.rate = conversion_rate(&conversion);
    rate_operator = conversion_operator(&conversion);
  } else {
    line.rate = rate;
  }
  std::snprintf(line.rate_operator, sizeof line.rate_operator, "%.1s", rate_operator ? rate_operator : "");
  list_write(list, &line);
}

}  // namespace

void vat_posting_list_by_code_create(LinkedList* list) { vat_list_create(list, sizeof(vat_posting_entry), 3); }

// The key is 1+3+16+4+2+10 = 36 characters: letter, currency, account, year, period and batch, as
// printed for the lookup above.
void vat_nominal_list_create(LinkedList* list) { vat_list_create(list, sizeof(vat_nominal_line), 36); }

void vat_posting_add(LinkedList* list, const char* code, double base_amount, double tran_amount,
                     const char* deferred_account, const char* vat_account, const char* currency) {
  vat_posting_entry entry{};
  char key[4];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  if (list_read(list, "D", 0, key, &entry)) {
    // A known code only gains amounts; its accounts, currency and conversion stay those of its
    // first call.
    entry.base_amount += base_amount;
    entry.tran_amount += tran_amount;
    list_rewrite(list, &entry);
    return;
  }
  std::memcpy(entry.code, key, sizeof entry.code);
  std::snprintf(entry.vat_account, sizeof entry.vat_account, "%.16s", vat_account ? vat_account : "");
  std::snprintf(entry.deferred_account, sizeof entry.deferred_account, "%.16s",
                deferred_account ? deferred_account : "");
  std::snprintf(entry.currency, sizeof entry.currency, "%.3s", currency ? currency : "");
  entry.base_amount = base_amount;
  entry.tran_amount = tran_amount;
  // Takes the conversion current at this moment, so that has to be set before the code's first
  // call.
  if (UsingDA0659()) std::memcpy(entry.conversion, &current_conversion, sizeof entry.conversion);
  list_write(list, &entry);
}

void vat_posting_lines(LinkedList* nominal_list, LinkedList* vat_list, const char* year, const char* period,
                       const char* date, const char* rate_operator, double rate, const char* batch) {
  vat_posting_entry entry{};
  for (int found = list_read(vat_list, "F", 0, nullptr, &entry); found;
       found = list_read(vat_list, "N", 0, nullptr, &entry)) {
    // A released 100 gives -100 on the VAT account under P and 100 on the deferred account under
    // N, so the two lines net to zero.
    vat_release_postings_add_line(nominal_list, 'P', entry, entry.vat_account, -1, year, period, date, rate_operator, rate, batch);
    vat_release_postings_add_line(nominal_list, 'N', entry, entry.deferred_account, 1, year, period, date, rate_operator, rate, batch);
  }
  // Keeps a second call from posting the same entries again; the nominal list is not cleared and
  // goes on collecting.
  list_clear(vat_list);
}
