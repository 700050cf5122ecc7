// Filling a new purchase commitment row.
#include "src/purchasing/commitments/commitment_document.h"
#include "src/purchasing/commitments/commitment_rows.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/fixed_field.h"
#include "platform/core/values/dates.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/common/system_log.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/nominal/vote_code_map.h"
#include "src/pricing/currency/conversion_build.h"
#include "src/pricing/currency/currency_codes.h"
#include "src/pricing/periods/periods.h"
#include "src/purchasing/commitments/commitment_keeping.h"
#include "src/purchasing/commitments/requisition_period.h"
#include "src/purchasing/commitments/tagged_document.h"
#include "src/purchasing/settings/po_settings.h"

namespace {


// The selected row, or null when the settings do not keep it.
nlcohis_rec* selected(nlcohis_rec* currency, nlcohis_rec* gross, char selector) {
  // Without DA0585 the selector is ignored and the currency row is used. With it, a selector other
  // than 'G' or 'C' gives null, and the filling functions then return without touching a row.
  if (!UsingDA0585()) return currency;
  if (selector == 'G') return gross_commitments_kept() ? gross : nullptr;
  if (selector == 'C') return currency_commitments_kept() ? currency : nullptr;
  return nullptr;
}

}  // namespace

// Fills the descriptive fields, the period and the rate. It comes before
// set_commitment_row_values, which may divide by the rate set here; keys and amounts are left to
// the other functions.
void init_commitment_row(int posting_type, const char* tagged_header, const char* tagged_line, nlcohis_rec* currency,
                         const char* period, nlcohis_rec* gross, char selector) {
  nlcohis_rec* row = selected(currency, gross, selector);
  if (!row) return;
  const tagged_offsets& at = tagged_offsets_of(tagged_header);
  // The first byte is the tag that tells the kind of document; the offsets count from the record
  // behind it.
  const char* header = tagged_header + 1;
  std::snprintf(row->source, sizeof row->source, "PO");
  row->date = int(datchk(Getsysdate()));
  // period is YYPP: "2403" gives period "03" here and year 24 below.
  std::snprintf(row->period, sizeof row->period, "%.2s", period + 2);
  int year = std::atoi(std::string(period, 2).c_str());
  std::snprintf(row->description, sizeof row->description, "%.40s",
                tagged_line + 1 + tagged_offsets_of(tagged_line).description);
  std::snprintf(row->currency, sizeof row->currency, "%.3s", header + at.currency);
  const char* types[] = {"R", "C", "G", "A"};
  // Types 1, 2 and 3 give "C", "G" and "A"; any other number gives "R" without indexing outside
  // the array.
  std::snprintf(row->type, sizeof row->type, "%s", posting_type >= 1 && posting_type <= 3 ? types[posting_type] : "R");
  if (posting_type == 1) {
    char own[5] = "";
    // With DA0585 a requisition's own period, when it has one, replaces both period and year.
    // Without DA0585 only the year can move, by one for 'N' or 'P' in the header.
    if (UsingDA0585() && tagged_header[0] == 'R' && requisition_commitment_period(header, own)) {
      std::snprintf(row->period, sizeof row->period, "%.2s", own + 2);
      year = std::atoi(std::string(own, 2).c_str());
    } else if (!UsingDA0585()) {
      const char shift = char(std::toupper(static_cast<unsigned char>(header[at.year_shift])));
      if (shift == 'N') year = add_mod_100(year, 1);
      if (shift == 'P') year = add_mod_100(year, -1);
    }
  }
  std::snprintf(row->year, sizeof row->year, "%02d", year);
  double rate = 1;
  // A row with a blank currency keeps rate 1, and the header's rate is not read.
  if (!blank_text(std::string(row->currency, strnlen(row->currency, 3)).c_str(), 3))
    std::memcpy(&rate, header + at.rate, sizeof rate);
  // Anything but a digit counts as no decimals.
  const char digit = tagged_line[1 + tagged_offsets_of(tagged_line).decimals];
  const int decimals = digit >= '0' && digit <= '9' ? digit - '0' : 0;
  // Rounding serves only to detect a rate that is as good as zero. With 2 decimals, 0.004 is
  // replaced by 1, while 0.125 is stored unrounded.
  row->rate = vemoround(rate, decimals, 0) == 0 ? 1 : rate;
}

void set_commitment_row_values(const ponlcode_rec* coding, nlcohis_rec* currency, int decimals,
                               const ponlcode_xstruct* coding_extension, currency_conversion* conversion,
                               nlcohis_rec* gross, char selector, double fulfilled, int conversion_mode) {
  nlcohis_rec* row = selected(currency, gross, selector);
  if (!row) return;
  // With DA0659 the conversion passed in decides and the row's rate is not used. Otherwise the
  // value is divided by the rate, so 100 at 1.25 becomes 80, and a zero rate counts as 1.
  auto base_of = [&](double value) {
    if (UsingDA0659()) return currency_convert(value, conversion, -1);
    return vemoround(value / (row->rate != 0 ? row->rate : 1), decimals, 0);
  };
  std::snprintf(row->fulfilled, sizeof row->fulfilled, " ");
  std::snprintf(row->reference, sizeof row->reference, "%-10.10s", "");
  row->value = coding->value;
  // Added before the base and outstanding amounts are derived, so that these include it too.
  if (UsingDA0370And0361() && coding_extension) row->value += coding_extension->non_recov_vat;
  row->base_value = base_of(row->value);
  // Only in conversion mode can a new row start partly used up: 100 with 30 fulfilled leaves 70,
  // and with 120 fulfilled it leaves 0, not -20. In all other cases the whole value is
  // outstanding.
  if (conversion_mode && fulfilled != 0) {
    row->outstanding = row->value - fulfilled < 0 ? 0 : row->value - fulfilled;
    row->base_outstanding = base_of(row->outstanding);
  } else {
    row->outstanding = row->value;
    row->base_outstanding = row->base_value;
  }
}

// Builds key 1 with the next free history number. The result lies in a static buffer that the next
// call overwrites, so it must be copied first. The number is not reserved: another user can store
// it before this row is written, which write_commitment_row deals with.
const char* next_commitment_key(char posting_kind, int handle, const char* nominal_code, const ponlcode_rec* coding,
                                char /*selector*/) {
  static char result[commitment_key_length + 1];
  const int coding_sequence = std::atoi(std::string(coding->sequence, 6).c_str());
  char prefix[commitment_coding_prefix_length + 2];
  // Code 16, kind 1, reference 14 and sequence 6 make the 37 characters shared by all history rows
  // of one coding line; the history number takes the last 6.
  std::snprintf(prefix, sizeof prefix, "%-16.16s%c%-14.14s%6d", nominal_code, posting_kind == 'R' ? '1' : '2',
                std::string(coding->reference, 14).c_str(), coding_sequence);
  char key[121];
  // "~" sorts after digits and blanks, so the step back from here lands on the highest history
  // number.
  std::snprintf(key, sizeof key, "%s~", prefix);
  int history = 1;
  nlcohis_rec last{};
  // Places the walk after the prefix ("~" follows every sequence: no row).
  document_placed(dbi_read(handle, readmode::exact, key, 1, 0, nullptr, 0), std::string("the commitments of ") + prefix);
  // The row before may belong to another coding line, hence the prefix test. A last history of 3
  // gives 4; with no row of this prefix the number stays 1.
  if (dbi_read(handle, readmode::previous, key, 1, 0, &last, sizeof last) >= 0 &&
      std::strncmp(last.key1, prefix, commitment_coding_prefix_length) == 0)
    history = std::atoi(std::string(last.key1 + commitment_coding_prefix_length, 6).c_str()) + 1;
  fill_fixed_field(result, sizeof result, "%-31.31s%6d%6d", prefix, coding_sequence, history);
  return result;
}

// Derives the other keys from key 1, which must be complete beforehand. Each repeats the same
// code, coding and history numbers in another order, so a change to key 1 means calling this
// again.
void set_commitment_row_keys(char posting_kind, const char* tagged_line, const char* requisition_link,
                             nlcohis_rec* currency, nlcohis_rec* gross, char selector) {
  nlcohis_rec* row = selected(currency, gross, selector);
  if (!row) return;
  const std::string code(row->key1, 16);
  const int coding = std::atoi(std::string(row->key1 + 31, 6).c_str());
  const int history = std::atoi(row->key1 + 37);
  const char* line = tagged_line + 1;
  if (tagged_line[0] == 'R') {
    std::snprintf(row->key3, sizeof row->key3, "%-16.16s%-10.10s%-4.4s%6d%6d", code.c_str(),
                  std::string(line, 10).c_str(), std::string(line + 10, 4).c_str(), coding, history);
    std::snprintf(row->key4, sizeof row->key4, "%-10.10s%-4.4s%-16.16s%6d%6d", std::string(line, 10).c_str(),
                  std::string(line + 10, 4).c_str(), code.c_str(), coding, history);
  } else {
    std::string requisition_line(14, ' ');
    // When commitments start at the order stage, or there is no link, the requisition part of keys
    // 3 and 4 stays blank.
    const bool order_stage = std::string(SysKeyValue("POCOMMST", "10")).rfind("PORDER", 0) == 0;
    if (requisition_link && !order_stage)
      requisition_line = std::string(requisition_link + 15, 10) + std::string(requisition_link + 25, 4);
    // The pieces are copied at full width and may contain nul characters. One inside the number
    // would end the text early and drop the line number behind it from the key.
    for (char& c : requisition_line)
      if (c == '\0') c = ' ';
    std::snprintf(row->key3, sizeof row->key3, "%-16.16s%-14.14s%6d%6d", code.c_str(), requisition_line.c_str(),
                  coding, history);
    std::snprintf(row->key4, sizeof row->key4, "%-14.14s%-16.16s%6d%6d", requisition_line.c_str(), code.c_str(),
                  coding, history);
  }
  // Key 2 leads with the order line key and is written for kind 'O' only; for other kinds it keeps
  // what it held.
  if (posting_kind == 'O')
    std::snprintf(row->key2, sizeof row->key2, "%-14.14s%-16.16s%6d%6d", std::string(row->key1 + 17, 14).c_str(),
                  code.c_str(), coding, history);
}

// Opens and closes the currency table on each call, so a loop does better to keep the result. A
// negative answer from the lookup becomes 2 decimals.
int commitment_base_decimals() {
  const po_settings* settings = load_po_settings();
  int handle = -1;
  AOpen((std::string(settings->ce_data_dir) + "cencur.m").c_str(), nullptr, 0, &handle, 0, 0);
  char code[4];
  std::snprintf(code, sizeof code, "%.3s", settings->base_currency);
  const int decimals = currency_decimals_b(handle, code);
  if (handle >= 0) dbi_close(handle, 0);
  return decimals < 0 ? 2 : decimals;
}

// Stores the row, moving on to the next history number while the key is taken, since another user
// may have stored the same number after next_commitment_key looked. Only a duplicate is tried
// again; any other error, or the hundredth duplicate, is logged and fails the document.
bool write_commitment_row(int file, int handle, nlcohis_rec* row, nlcohis_ext* extension, char posting_kind,
                          const char* tagged_line, const char* requisition_link, char selector) {
  constexpr int write_tries = 100;
  for (int tries = 0; tries < write_tries; ++tries) {
    FXSelect(file, -1);
    if (writex(file, handle, row, extension, 1, unsigned(nlcohis_size), unsigned(nlcohis_ext_size))) return true;
    if (*Geterrcode() != dbstatus::duplicate) break;
    // A taken history number 4 becomes 5.
    const int history = std::atoi(row->key1 + commitment_coding_prefix_length) + 1;
    fill_fixed_field(row->key1 + commitment_coding_prefix_length, 7, "%6d", history);
    // Keys 2 to 4 contain the history number as well and would otherwise disagree with key 1.
    set_commitment_row_keys(posting_kind, tagged_line, requisition_link, selector == 'C' ? row : nullptr,
                            selector == 'G' ? row : nullptr, selector);
  }
  char status[16];
  std::snprintf(status, sizeof status, "%d", *Geterrcode());
  syslog_entry("commitment row not written", row->key1, status, nullptr);
  return document_failed(std::string("the commitment row ") + std::string(row->key1, strnlen(row->key1, 43)) +
                         " could not be written");
}

// Replaces the nominal code by its vote ledger code and keeps the other 27 characters. The code is
// padded to 16 so that the later parts keep their positions.
void vote_ledger_commitment_key(nlcohis_rec* row) {
  // Built in a separate buffer because key1 is also the source, and snprintf must not write over
  // what it reads.
  char key[commitment_key_length + 1];
  std::snprintf(key, sizeof key, "%-16.16s%-27.27s", vl_map_code(std::string(row->key1, 16).c_str()), row->key1 + 16);
  std::memcpy(row->key1, key, sizeof key);
}

currency_conversion stored_rate_conversion(const nlcohis_rec* row, const nlcohis_ext* extension) {
  // currency_convert_rates leaves its result in the global current_conversion. The value there is
  // saved and put back, so a conversion the caller has under way is not disturbed.
  const currency_conversion kept = current_conversion;
  std::string target(row->currency, strnlen(row->currency, 3));
  // A blank currency on the row means the base currency.
  if (blank_text(target.c_str(), 3)) target = SysKeyValue("BASECURR", "10");
  char rate_operator[2], cross_operator[2];
  std::snprintf(rate_operator, sizeof rate_operator, "%.1s", extension->rate_operator);
  std::snprintf(cross_operator, sizeof cross_operator, "%.1s", extension->cross_operator);
  // Both rates and their operators come from the row's extension, so amounts convert at the rates
  // stored with the row.
  currency_convert_rates(target.c_str(), load_po_settings()->base_currency, extension->rate, rate_operator,
                         extension->cross_rate, cross_operator, Getsysdate(), "", 0, 0);
  const currency_conversion built = current_conversion;
  current_conversion = kept;
  return built;
}

// Follows the same rule as base_of in set_commitment_row_values; the two must stay in step, or a
// later change to a row would not match its first base value. At rate 1.25, 50 becomes 40.
double commitment_base_amount(double amount, const nlcohis_rec* row, currency_conversion* conversion,
                              int base_decimals) {
  if (UsingDA0659()) return currency_convert(amount, conversion, -1);
  return vemoround(amount / (row->rate != 0 ? row->rate : 1), base_decimals, 0);
}

// The counterpart of stored_rate_conversion: keeps the rates and operators that it later rebuilds
// a conversion from.
nlcohis_ext conversion_extension_of(const currency_conversion& conversion) {
  // The values are given by position, so this depends on the field order of nlcohis_ext: the two
  // rates first, then the two operators.
  nlcohis_ext extension{conversion.exchange_rate1, conversion.exchange_rate2, {}, {}};
  std::snprintf(extension.rate_operator, sizeof extension.rate_operator, "%.1s", conversion.operator1);
  std::snprintf(extension.cross_operator, sizeof extension.cross_operator, "%.1s", conversion.operator2);
  return extension;
}
