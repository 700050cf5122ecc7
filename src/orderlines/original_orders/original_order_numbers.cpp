// Original and part order numbers.
#include "src/orderlines/original_orders/original_order_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/cyclor/rows/order_header.h"
#include "src/cyclor/rows/order_line.h"
#include "src/datafile/access/row_access.h"
#include "src/orderlines/order_number_suffix.h"
#include "src/orderlines/original_orders/original_order_links.h"
#include "src/orderlines/row_status.h"
#include "src/cyclor/oi/upper_calls.h"

namespace {

constexpr std::size_t kOriginalNumbersOrderNumber = 10;
constexpr std::size_t kOriginalNumber = 6;
// Instance of the order tables these look-ups read, apart from the
// program's own positions.
constexpr int kLookupInstance = 3;

std::string base_of(const char* number) {
  char base[kOriginalNumbersOrderNumber + 1];
  std::snprintf(base, sizeof base, "%.10s", number);
  order_base_number(base);
  return base;
}

// True when a row's original order (key 2) is the number, padded.
bool names_original(int handle, const std::string& number) {
  char key[kOriginalNumbersOrderNumber + 1];
  std::snprintf(key, sizeof key, "%-10.10s", number.c_str());
  char found[21];
  std::snprintf(found, sizeof found, "%s", key);
  oporigx_rec row{};
  if (HandleFileRead(oporigx_file, handle, "D", 2, found, lockflag::none, &row, 0) ||
      HandleFileRead(oporigx_file, handle, "N", 2, found, lockflag::none, &row, 0))
    return std::strncmp(row.original_line, key, kOriginalNumbersOrderNumber) == 0;
  return false;
}

bool header_exists(const char* number) {
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  return FileFindKey(ophead_file, kLookupInstance, "D", 1, key) != 0;
}

// True when the order lines hold a line of an order whose base is the base
// (unpadded), or when they cannot be read (the number is then not taken for
// a free one). Each order is looked at by its first line only.
bool lines_of_base(const std::string& base) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", base.c_str());
  opdet_rec line{};
  for (;;) {
    // Placed at the key, or where it would be.
    if (!FileRead(opdet_file, kLookupInstance, "D", 1, key, lockflag::none, &line, 0) &&
        !no_row_of(opdet_file, kLookupInstance))
      return true;
    if (!FileRead(opdet_file, kLookupInstance, "N", 1, key, lockflag::none, &line, 0)) return !no_row_of(opdet_file, kLookupInstance);
    if (std::strncmp(key, base.c_str(), base.size()) != 0) return false;
    if (field_text(base_of(key).c_str(), kOriginalNumbersOrderNumber) == base) return true;
    std::snprintf(key + kOriginalNumbersOrderNumber, 5, "%s", "9999");
  }
}

}  // namespace

void order_base_number(char* number) {
  const std::string text = field_text(number, kOriginalNumbersOrderNumber);
  const int suffix = order_suffix_length(text.c_str());
  if (suffix > 0)
    std::snprintf(number, kOriginalNumbersOrderNumber + 1, "%s", text.substr(0, text.size() - suffix - 1).c_str());
  else
    std::snprintf(number, kOriginalNumbersOrderNumber + 1, "%-10.10s", text.c_str());
}

int orig_number_valid(const char* number) {
  const std::string text = field_text(number, kOriginalNumbersOrderNumber);
  if (text.size() <= kOriginalNumber && order_suffix_length(text.c_str()) == 0) return -1;
  fpopmsg("invalid_oonum", text.c_str(), 0);
  return 0;
}

int order_part_number(const char* number) {
  const std::string text = field_text(number, kOriginalNumbersOrderNumber);
  const int suffix = order_suffix_length(text.c_str());
  return suffix ? std::atoi(text.c_str() + text.size() - suffix) : 0;
}

int orig_order_resolve(int oporigx_handle, char* number, int quiet) {
  if (!origx_in_use()) return 0;
  if (!header_exists(number)) return orig_number_valid(number);
  const std::string base = base_of(number);
  if (names_original(oporigx_handle, base)) {
    if (field_text(number, kOriginalNumbersOrderNumber) != field_text(base.c_str(), kOriginalNumbersOrderNumber)) {
      const std::string typed = field_text(number, kOriginalNumbersOrderNumber);
      std::snprintf(number, kOriginalNumbersOrderNumber + 1, "%-10.10s", base.c_str());
      if (!quiet) fpopmsg("oo_changed_to", typed.c_str(), field_text(base.c_str(), kOriginalNumbersOrderNumber).c_str(), 0);
    }
    return -1;
  }
  return lines_of_base(field_text(base.c_str(), kOriginalNumbersOrderNumber)) ? 0 : -1;
}

int is_split_order_part(int oporigx_handle, const char* number) {
  if (!origx_in_use()) return 0;
  const std::string base = base_of(number);
  return names_original(oporigx_handle, base) && field_text(number, kOriginalNumbersOrderNumber) != field_text(base.c_str(), kOriginalNumbersOrderNumber) ? -1 : 0;
}

int is_orig_order(int oporigx_handle, const char* number) {
  if (!origx_in_use()) return 0;
  return names_original(oporigx_handle, number) ? -1 : 0;
}

namespace {
// Provided to the order-input library: the original order of an order number.
[[maybe_unused]] const bool orig_order_resolve_provided_to_oi =
    oi_upper_calls().orig_order_resolve.provide(orig_order_resolve);
}  // namespace
