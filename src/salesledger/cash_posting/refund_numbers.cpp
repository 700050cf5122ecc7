// The document numbers of a refund batch.
#include "src/salesledger/cash_posting/refund_numbers.h"

#include <cmath>
#include <cstdio>

#include "src/datafile/settings/syskey_getters.h"
#include "src/salesledger/upper_calls.h"

namespace {

// Hands out a refund batch's document numbers one after another. The type picks both the text
// format and the limit past which the count returns to 1.
constexpr double refund_order_limit = 999999;

}  // namespace

double cheque_number_limit() { return std::pow(10.0, ChequeNoLength()) - 1; }

std::string refund_numbering::take() {
  if (type_ == 'P') {
    char text[16];
    const long number = static_cast<long>(next_);
    // Order 1234 gives "001234" and then its check digit, seven characters in all.
    std::snprintf(text, sizeof text, "%06ld%1d", number % 1000000,
                  salesledger_upper_calls().cheque_check_digit(number));
    last_ = text;
    next_ = next_ + 1 > refund_order_limit ? 1 : next_ + 1;
  } else {
    last_ = salesledger_upper_calls().cheque_number_text(next_, "C");
    next_ = next_ + 1 > cheque_number_limit() ? 1 : next_ + 1;
  }
  return last_;
}
