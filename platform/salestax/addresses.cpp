// The sales-tax library's address validation: postcodes split from address
// lines and looked up in an address table that the caller installs.
#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "platform/core/values/strings.h"
#include "platform/salestax/salestax.h"

namespace {

// Descriptions and tax codes are kept here at full length; ValidAddress cuts them to 11 and 64
// characters when it copies them out.
struct AddressCode {
  std::string tax_code;
  std::string description;
};

// One map for the whole process, built on first use, so it exists whichever caller comes first.
// Nothing here locks it.
std::map<std::string, AddressCode>& table() {
  static std::map<std::string, AddressCode> codes;
  return codes;
}

std::string without_leading_blanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  return first == std::string::npos ? "" : text.substr(first);
}

}  // namespace

namespace salestax {

// The postcode is trimmed as ValidAddress trims its own, so trailing padding cannot make a lookup
// miss. A repeated postcode replaces the earlier entry.
void set_address_code(const std::string& postcode, const std::string& tax_code, const std::string& description) {
  table()[trimmed_right(postcode)] = {tax_code, description};
}

void clear_address_codes() { table().clear(); }

}  // namespace salestax

// Needs room for 11 bytes in postcode and 5 in extension. "Salem OR 97301-1234" gives "97301" and
// "1234"; a blank or null line gives 0 and two empty strings.
int SetPostCode(const char* line, const char* postcode_setting, char* postcode, char* extension) {
  postcode[0] = extension[0] = '\0';
  std::string text = without_leading_blanks(trimmed_right(line ? line : ""));
  // With 'O' a code holding a blank, such as "K1A 0B6", stays whole instead of becoming "0B6".
  const bool whole_line = postcode_setting && postcode_setting[0] == 'O';
  if (!whole_line) {
    const std::size_t last_blank = text.rfind(' ');
    if (last_blank != std::string::npos) text = text.substr(last_blank + 1);
  }
  if (text.empty()) return 0;
  const std::size_t dash = text.find('-');
  // Without a dash, the npos count takes the whole text.
  std::snprintf(postcode, 11, "%.10s", text.substr(0, dash).c_str());
  if (dash != std::string::npos) std::snprintf(extension, 5, "%.4s", text.substr(dash + 1).c_str());
  return 1;
}

int ValidAddress(const char* line2, const char* line3, const char* line4, const char* postcode,
                 const char* extension, char* tax_code, int option, char* work) {
  (void)extension;  // the table knows codes by the postcode alone
  (void)option;
  tax_code[0] = '\0';
  if (work) work[0] = '\0';
  // Three blank address lines fail even when the postcode is in the table.
  if (blank(line2) && blank(line3) && blank(line4)) return 0;
  const auto found = table().find(trimmed_right(postcode ? postcode : ""));
  if (found == table().end()) return 0;
  std::snprintf(tax_code, 12, "%.11s", found->second.tax_code.c_str());
  if (work) std::snprintf(work, 65, "%.64s", found->second.description.c_str());
  return 1;
}
