// The texts a contract header is edited through.
#include "src/contracts/header/header_texts.h"

#include <cstdio>
#include <string>

#include "platform/core/values/dates.h"
#include "src/contracts/periods/period_units.h"
#include "src/contracts/records/contract_decimals.h"

namespace {

// The figure as the format prints it, without the blanks it pads with.
template <std::size_t N>
void header_texts_figure(char (&text)[N], const char* format, double value, int blank_zero) {
  // A blank_zero of 1 asks for a blank text in place of a zero figure, so an unset count or usage
  // shows as an empty field.
  std::string shown = FormatBlankZero(format, value, blank_zero);
  const std::size_t end = shown.find_last_not_of(' ');
  // Only blanks at the end are cut. A text of "12.50" and two blanks has its last figure at
  // position 4, so the cut starts at 5; a text of blanks alone gives npos and becomes empty.
  shown.erase(end == std::string::npos ? 0 : end + 1);
  std::snprintf(text, N, "%s", shown.c_str());
}

// An empty text and one for which valdat gives no positive day both become 0, so the caller cannot
// tell them apart afterwards.
int day_of(const char* text) {
  const long day = valdat(text);
  return day > 0 ? static_cast<int>(day) : 0;
}

}  // namespace

void contract_header_texts_fill(const rbconth_rec* header, contract_header_texts* texts, int new_contract) {
  header_texts_figure(texts->maximum_usage, UsageFormat(header->maximum_usage_type), header->maximum_usage, 1);
  header_texts_figure(texts->renewal_term, CountFormat(), header->renewal_term.count, 1);
  header_texts_figure(texts->renewal_notice, CountFormat(), header->renewal_notice.count, 1);
  header_texts_figure(texts->effective_term, CountFormat(), header->effective_term.count, 1);
  // A zero discount is left blank unless discount_blank holds 'N'; then it is shown as a real
  // discount of zero.
  header_texts_figure(texts->discount_percent, PercentFormat(), header->discount_percent, header->discount_blank[0] != 'N');
  if (new_contract) return;
  std::snprintf(texts->renewal_term_unit, sizeof texts->renewal_term_unit, "%s",
                PeriodUnitText(header->renewal_term.unit));
  std::snprintf(texts->renewal_notice_unit, sizeof texts->renewal_notice_unit, "%s",
                PeriodUnitText(header->renewal_notice.unit));
  std::snprintf(texts->effective_term_unit, sizeof texts->effective_term_unit, "%s",
                PeriodUnitText(header->effective_term.unit));
}

void contract_header_dates_fill(const rbconth_rec* header, contract_header_dates* dates) {
  datconv(dates->effective_from, header->effective_from);
  datconv(dates->effective_to, header->effective_to);
  datconv(dates->cancellation_date, header->cancellation_date);
  datconv(dates->last_renewal_date, header->last_renewal_date);
  datconv(dates->signature_date, header->signature_date);
  datconv(dates->po_date, header->po_date);
}

// Overwrites all six header dates, so the texts must have been filled by
// contract_header_dates_fill first: a text left empty by mistake would clear its date to 0.
void contract_header_dates_take(const contract_header_dates* dates, rbconth_rec* header) {
  header->effective_from = day_of(dates->effective_from);
  header->effective_to = day_of(dates->effective_to);
  header->cancellation_date = day_of(dates->cancellation_date);
  header->last_renewal_date = day_of(dates->last_renewal_date);
  header->signature_date = day_of(dates->signature_date);
  header->po_date = day_of(dates->po_date);
}
