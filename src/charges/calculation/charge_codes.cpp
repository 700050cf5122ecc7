// From a chosen rule to its charges: the rule's charge code, each detail
// line of it, the detail's rate code and the first rate line whose criteria
// hold, with the base qualifier of the detail's base calculation.
#include <cstdio>
#include <cstring>
#include <string>
#include <initializer_list>

#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "src/charges/calculation/charge_calculation.h"
#include "src/charges/calculation/charge_chain.h"
#include "src/charges/calculation_state.h"
#include "src/charges/charge_rows.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_support.h"
#include "src/pricing/currency/currency_codes.h"

namespace {

// Follows a charge code down through its detail lines, rate codes and rate lines until
// LetsCalculate can value a charge. Each step finds its rows by a blank-padded key and leaves what
// it found in cg_working, where the steps below and the row builder pick it up, so the order from
// top to bottom matters. A detail line that comes to nothing does not stop the next one. A row
// that is not there is reported here; a negative read result returns without a message, and the
// calculation's entry notices failed reads by their count.
constexpr int rate_qualifier_width = 22;  // free-of-charge rates: warehouse and product

bool manual_scheme() { return _scomp(cg_working.scheme_priority, "M") == 0; }

}  // namespace

int CGRateQualifierType(const char* rate_qualifier, int* charge_type) {
  const std::string qualifier = trimmed_right(rate_qualifier);
  if (qualifier.empty()) return 0;
  // The order of the tests decides the type. Only a qualifier of one to three characters is looked
  // up as a currency, so "GBP" gives an amount if that currency is found, while an unknown
  // three-letter code falls through to free goods, as does a warehouse and product text.
  if (qualifier == "PERCENTAGE") {
    *charge_type = cg_charge_type::percentage;
  } else if (qualifier == "TRANCURR" || qualifier == "BASECURR" || qualifier == "REPTCURR" ||
             (qualifier.size() < 4 && currency_read(qualifier.c_str()))) {
    *charge_type = cg_charge_type::amount;
  } else {
    *charge_type = cg_charge_type::free_goods;
  }
  return 1;
}

int LProcessChargeCode() {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", cg_working.charge_code);
  cgchcode_rec code{};
  const int read = cg_table_read(cgchcode_file, "D", key, &code);
  if (read <= 0) {
    if (read == 0) cg_report("charge_code_missing", {cg_working.charge_code});
    return 0;
  }
  std::snprintf(cg_working.gl_code, sizeof cg_working.gl_code, "%.16s", code.gl_code);
  // Only a later date is refused: a code that takes effect on the effective date itself is used.
  if (datchk(code.effective_date) > datchk(cgglob.EffectiveDate)) {
    cg_report("charge_code_future", {cg_working.charge_code, code.effective_date});
    return 0;
  }
  // The result is not passed on: 1 from here means the charge code was usable, not that a charge
  // was made. Charges are counted in cg_working.charges_made.
  LProcessChargeCodeDetails();
  return 1;
}

int LProcessChargeCodeDetails() {
  char prefix[9];
  // Padded to the full eight characters so that code "AB" does not also pick up the detail lines
  // of "ABC".
  std::snprintf(prefix, sizeof prefix, "%-8.8s", cg_working.charge_code);
  const auto details = cg_rows_with_prefix<cgchgdet_rec>(cgchgdet_file, prefix);
  int charges = 0;
  for (const cgchgdet_rec& detail : details) {
    std::snprintf(cg_working.detail_sequence, sizeof cg_working.detail_sequence, "%.4s", detail.detail_sequence);
    std::snprintf(cg_working.g_basefield, sizeof cg_working.g_basefield, "%.12s", detail.base_calculation_id);
    char rate_code[13];
    std::snprintf(rate_code, sizeof rate_code, "%.12s", detail.rate_code);
    // A made charge comes back as -1, so the test is for non-zero and not for a positive result.
    if (LProcessRateCode(rate_code)) ++charges;
  }
  if (details.empty()) {
    cg_report("no_charge_details", {cg_working.charge_code});
    return 0;
  }
  if (!charges) {
    cg_report("no_valid_rate_data", {cg_working.charge_code});
    return 0;
  }
  return 1;
}

int LProcessRateCode(const char* rate_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-12.12s", rate_code);
  cgratcod_rec rate{};
  const int read = cg_table_read(cgratcod_file, "D", key, &rate);
  if (read <= 0) {
    if (read == 0) cg_report("rate_not_found", {rate_code});
    return 0;
  }
  // The qualifier runs on into the reserved bytes after it for the free
  // product of a free-of-charge rate.
  char qualifier[rate_qualifier_width + 1];
  std::memcpy(qualifier, reinterpret_cast<const char*>(&rate) + offsetof(cgratcod_rec, rate_qualifier),
              rate_qualifier_width);
  qualifier[rate_qualifier_width] = '\0';
  return LProcessRateCodeDetails(rate_code, qualifier);
}

int LProcessRateCodeDetails(const char* rate_code, const char* rate_qualifier) {
  int charge_type = 0;
  if (!CGRateQualifierType(rate_qualifier, &charge_type)) {
    cg_report("rate_qualifier_blank", {rate_code});
    return 0;
  }
  cg_working.g_charge_type = charge_type;
  char prefix[13];
  std::snprintf(prefix, sizeof prefix, "%-12.12s", rate_code);
  const cgratdet_rec* taken = nullptr;
  // The chosen line is kept as a pointer into these rows, so they must stay alive and unchanged
  // until its sequence and value have been copied below.
  const auto lines = cg_rows_with_prefix<cgratdet_rec>(cgratdet_file, prefix);
  for (const cgratdet_rec& line : lines) {
    char key[24];
    std::snprintf(key, sizeof key, "R%-12.12s%-4.4s", line.rate_code, line.rate_sequence);
    const int met = LCriteriaMet(key, nullptr);
    if (met < 0) return 0;  // a later rate line must not stand in for this one
    if (met) {
      taken = &line;
      break;
    }
  }
  if (!taken) return 0;
  // Without a base calculation the base qualifier is cleared, or the one of the previous detail
  // line would linger. An amount can do without a base, and the empty qualifier later makes its
  // rate a fixed sum; a percentage or free goods cannot.
  if (blank(cg_working.g_basefield)) {
    cg_working.base_qualifier[0] = '\0';
    if (charge_type != cg_charge_type::amount) {
      cg_report("no_base_field", {cg_working.charge_code, cg_working.detail_sequence});
      return 0;
    }
  } else {
    char key[121];
    std::snprintf(key, sizeof key, "%-12.12s", cg_working.g_basefield);
    cgbascal_rec base{};
    const int read = cg_table_read(cgbascal_file, "D", key, &base);
    if (read <= 0) {
      if (read == 0) cg_report("no_base_qualifier", {cg_working.g_basefield});
      return 0;
    }
    std::snprintf(cg_working.base_qualifier, sizeof cg_working.base_qualifier, "%.10s", base.base_qualifier);
  }
  std::snprintf(cg_working.rate_code, sizeof cg_working.rate_code, "%.12s", rate_code);
  std::snprintf(cg_working.rate_sequence, sizeof cg_working.rate_sequence, "%.4s", taken->rate_sequence);
  // In a manual scheme the qualifier and the value from the scheme-list entry each replace the
  // rate's own, independently and only where filled in. A rate line must still have met its
  // criteria to get this far.
  const bool manual = manual_scheme();
  std::snprintf(cg_working.rate_qualifier, sizeof cg_working.rate_qualifier, "%s",
                manual && !blank(cg_working.manual_rate_qualifier) ? cg_working.manual_rate_qualifier
                                                                    : rate_qualifier);
  std::snprintf(cg_working.rate_value, sizeof cg_working.rate_value, "%.20s",
                manual && !blank(cg_working.manual_rate_value) ? cg_working.manual_rate_value
                                                               : taken->rate_value);
  return LetsCalculate();
}
