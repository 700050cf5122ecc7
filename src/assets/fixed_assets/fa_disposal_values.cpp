// The asset values of the disposal page.
#include "src/assets/fixed_assets/fa_disposal_values.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/screen/forms.h"
#include "src/assets/fixed_assets/fa_depreciation_codes.h"

namespace {

// Turns an asset's values into text and puts them on the form. The texts start empty and are
// filled only when an asset is given, so a null asset goes through the same putfield call and
// hands blanks to the fields.
std::string money(double value, const fa_context& context) {
  char text[32];
  // The context sets the decimals: with 2, 1234.5 becomes "1234.50".
  std::snprintf(text, sizeof text, "%.*f", context.value_decimals, value);
  return text;
}

std::string whole(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f", value);
  return text;
}

}  // namespace

void fa_disposal_values_show(const char* form, const famast_rec* asset, const fa_context& context) {
  std::string capital, period, year, cumulative, adjustments, depreciated, life;
  if (asset) {
    capital = money(asset->cap, context);
    period = money(asset->period_depreciation, context);
    year = money(asset->year_depreciation, context);
    cumulative = money(asset->cumulative_depreciation, context);
    adjustments = money(asset->value_totals[2], context);
    depreciated = whole(asset->periods_depreciated);
    fadep_rec code{};
    // A life of 60 with 24 periods depreciated shows 36. For another method, or a code that is not
    // on file, life stays blank.
    if (fa_depcode_read(asset->code, &code) && std::strncmp(code.method, "SLL", 3) == 0)
      life = whole(code.life - asset->periods_depreciated);
  }
  putfield(form, "capital_value", capital.c_str(), "period_depn", period.c_str(), "year_depn", year.c_str(),
           "cum_depn", cumulative.c_str(), "wdv_adjust_cum", adjustments.c_str(), "wdv_adjust_year",
           adjustments.c_str(), "depdisp", depreciated.c_str(), "life", life.c_str(), 0);
}
