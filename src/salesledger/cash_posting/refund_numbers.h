// The document numbers of a refund batch paid by cheque or by payment
// order, counted on from the first number the operator gives.
#pragma once

#include <string>

// The highest cheque number of the cheque-number length (ChequeNoLength):
// 10 to its power, less 1.
double cheque_number_limit();

// A batch's numbers: cheques ("C") at the cheque-number length, wrapping
// to 1 past cheque_number_limit; payment orders ("P") six digits followed
// by their check digit, wrapping to 1 past 999999.
class refund_numbering {
 public:
  refund_numbering() = default;
  refund_numbering(char payment_type, double first) : type_(payment_type), next_(first) {}

  // The next document's number; the count then moves on.
  std::string take();
  // The number take would give now.
  std::string next_text() const { return refund_numbering(*this).take(); }
  // The number last taken; empty before the first.
  const std::string& last() const { return last_; }

 private:
  char type_ = 'C';
  double next_ = 1;
  std::string last_;
};
