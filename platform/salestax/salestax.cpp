// Table-driven stand-in for the sales-tax engine: the line's VAT code names a
// rate; the tax is rate / 100 x the line's value, rounded to 2 decimals, and
// goes into the line's VAT rate and VAT amount. The output texts name the
// code, the rate, the taxable value and the tax.
#include "platform/salestax/salestax.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"

namespace {

// Offsets of the order line row the engine reads and writes.
constexpr int kLineValue = 250;
constexpr int kLineVatAmount = 443;
constexpr int kLineVatRate = 451;
constexpr int kLineVatCode = 700;

std::map<std::string, double>& rates() {
  static std::map<std::string, double> table;
  return table;
}

}  // namespace

namespace salestax {

void set_rate(const std::string& vat_code, double rate) { rates()[vat_code] = rate; }
void clear_rates() { rates().clear(); }

}  // namespace salestax

int CalculateOrderTax(void* header, void* header_extension, void* line, void* line_extension,
                      char* output, int call_mode, void*) {
  // Modes: 1 an order line being entered, 2 an invoice line, 3 a credit-note line.
  if (!header || !header_extension || !line || !line_extension || call_mode < 1 || call_mode > 3) return 0;
  auto* row = static_cast<char*>(line);
  const auto found = rates().find(field_text(row + kLineVatCode, 3));
  if (found == rates().end()) return 0;
  double value = 0;
  std::memcpy(&value, row + kLineValue, sizeof value);
  const double rate = found->second;
  const double tax = vemoround(rate / 100.0 * value, 2, 0);
  std::memcpy(row + kLineVatRate, &rate, sizeof rate);
  std::memcpy(row + kLineVatAmount, &tax, sizeof tax);
  if (output) {
    std::memset(output, 0, salestax_output_size);
    std::snprintf(output, salestax_output_text, "%s", found->first.c_str());
    std::snprintf(output + salestax_output_text, salestax_output_text, "%.4f", rate);
    std::snprintf(output + 2 * salestax_output_text, salestax_output_text, "%.2f", value);
    std::snprintf(output + 3 * salestax_output_text, salestax_output_text, "%.2f", tax);
  }
  return 1;
}
