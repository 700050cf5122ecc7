// Numbers of back orders.
#include "src/release/backorders/back_order_numbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/core/values/strings.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/access/told_after.h"
#include "src/datafile/settings/syskeys.h"
#include "src/orderlines/order_number_suffix.h"
#include "src/orderlines/order_numbering.h"

namespace {

// Works out the number a back order should try next. The two candidate functions only compute on
// strings: they answer with a suffixed number, a call for a new number or a refusal, and a number
// found in use goes back in with its attempt count. back_order_new_number is the separate step
// that draws on the order series once a candidate says new_number.
constexpr int default_limit = 9;
constexpr int highest_limit = 99;
constexpr int tries_before_new_numbers = 100;
constexpr std::size_t longest_without_suffix = 8;

// The number with its suffix raised by one, or a new number at the limit.
back_order_candidate raised(const std::string& number, int suffix, int limit) {
  // The suffix length counts digits alone, so the slash stays in the kept front: 123456/9 with
  // limit 12 gives 123456/10, and 123456/12 asks for a new number.
  const int value = std::atoi(number.c_str() + number.size() - suffix);
  if (value >= limit) return {back_order_candidate::new_number, ""};
  return {back_order_candidate::candidate, number.substr(0, number.size() - suffix) + std::to_string(value + 1)};
}

}  // namespace

int back_order_suffix_limit() {
  const int limit = SysKeyInt("OPBKORDLIM", "00");
  if (limit < 0) return default_limit;
  return limit > highest_limit ? highest_limit : limit;
}

back_order_candidate first_back_order_candidate(const std::string& order_no, int limit, bool allow_long) {
  if (limit == 0) return {back_order_candidate::new_number, ""};
  // The suffix is looked for at the end of the text, so the trailing blanks of the fixed field
  // have to go first.
  const std::string number = trimmed_right(order_no.substr(0, 10));
  const int suffix = order_suffix_length(number.c_str());
  if (number.size() < 3 || suffix == 0) {
    if (number.size() > longest_without_suffix && !allow_long) return {back_order_candidate::too_big, ""};
    // With allow_long, 1234567890 becomes 12345678/1, which just fills the 10 characters of an
    // order number.
    return {back_order_candidate::candidate, trimmed_right(number.substr(0, longest_without_suffix)) + "/1"};
  }
  return raised(number, suffix, limit);
}

back_order_candidate next_back_order_candidate(const std::string& tried, int limit, int attempt) {
  const std::string number = trimmed_right(tried);
  const int suffix = order_suffix_length(number.c_str());
  if (limit == 0 || suffix == 0 || attempt > tries_before_new_numbers) return {back_order_candidate::new_number, ""};
  return raised(number, suffix, limit);
}

int back_order_new_number(int ophead, char* number, int message, const ophead_rec* header) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%s", doc_number_prefix(header->order_no, "O"));
  // Here 0 means success, the reverse of this function's own answer; the buffer goes in with the
  // prefix and comes back with the number.
  if (next_order_number(ophead, " ", buffer) == 0) {
    std::snprintf(number, 11, "%-10.10s", buffer);
    return -1;
  }
  // Met inside the back order's transaction: told once it has ended.
  if (message) tell_after_transaction("no_more_numbers", back_order_series, 0);
  return 0;
}
