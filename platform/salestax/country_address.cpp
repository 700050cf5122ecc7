// The country indicator of an account and the tax form of its address.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/salestax/salestax.h"

namespace {

// Keeps an in-memory map from account to country indicator, and joins the filled lines of an
// address into one printed line. The setter, the clearing routine and GetCountryInd share the map;
// TaxFormatAddress takes the indicator from its caller and uses it only to tell 0 from the rest.
std::map<std::string, int>& indicators() {
  static std::map<std::string, int> table;
  return table;
}

}  // namespace

int GetCountryInd(const char* account) {
  const auto found = indicators().find(field_text(account ? account : "", 64));
  return found == indicators().end() ? 0 : found->second;
}

void TaxFormatAddress(char* output, int indicator, const char (*lines)[tax_address_line]) {
  output[0] = '\0';
  if (indicator == 0) return;
  std::string joined;
  for (int i = 0; i < 5; ++i) {
    const std::string line = field_text(lines[i], tax_address_line);
    if (line.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += line;
  }
  // Five full lines would join to 5 x 34 + 4 x 2 = 178 characters, so the text is cut to 96.
  std::snprintf(output, tax_address_size, "%s", joined.c_str());
}

namespace salestax {

void set_country_indicator(const std::string& account, int indicator) { indicators()[account] = indicator; }
void clear_country_indicators() { indicators().clear(); }

}  // namespace salestax
