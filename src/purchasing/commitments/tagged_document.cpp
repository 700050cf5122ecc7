// Purchase documents tagged with their kind for the commitment routines.
#include "src/purchasing/commitments/tagged_document.h"

#include <cstring>

namespace {

constexpr std::size_t requisition_company = 62;
constexpr std::size_t order_company = 317;
constexpr std::size_t company_length = 3;
// The values follow the member order of tagged_offsets: description, currency, rate, year shift,
// decimals. They count from the start of the copy, so a reader adds one for the kind byte.
constexpr tagged_offsets requisition_offsets{73, 127, 554, 520, 159};
constexpr tagged_offsets order_offsets{78, 254, 262, 328, 359};

}  // namespace

// The caller's buffer must hold length + 1 bytes.
void tag_document(char kind, const void* document, std::size_t length, char* out) {
  out[0] = kind;
  std::memcpy(out + 1, document, length);
}

std::string tagged_company(const char* tagged_header) {
  // The added one skips the kind byte: 63 for a requisition, 318 for any other kind.
  const std::size_t at = 1 + (tagged_header[0] == 'R' ? requisition_company : order_company);
  std::string company(tagged_header + at, company_length);
  // Strips blanks and zero bytes; the explicit length 2 keeps the zero byte in the set. For an
  // all-blank company the search gives npos, and npos + 1 wraps to 0, which empties the text.
  company.erase(company.find_last_not_of(std::string(" \0", 2)) + 1);
  return company;
}

const tagged_offsets& tagged_offsets_of(const char* tagged) {
  return tagged[0] == 'R' ? requisition_offsets : order_offsets;
}
