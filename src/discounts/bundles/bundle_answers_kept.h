// What the operator answered about a bundle line, kept for the row stored
// again after a question: the answers stand for the same line while the
// components' stock rows still show what they were given on; a changed
// line, or stock another user changed meanwhile, is asked again.
#pragma once

#include <cstring>
#include <optional>
#include <utility>

#include "src/cyclor/rows/order_line.h"
#include "src/discounts/bundles/bundle_short_fall.h"
#include "src/orderlines/line_steps/line_transaction.h"

template <class Answers>
class bundle_answers_kept {
 public:
  // The answers kept, when they stand for the line as it now is.
  const Answers* standing_for(const opdet_rec& line) const {
    const bool stands = line_row_stored_again() && kept_ && std::memcmp(&line_, &line, sizeof line) == 0 &&
                        bundle_stock_unchanged(stock_);
    return stands ? &answers_ : nullptr;
  }
  void keep(const opdet_rec& line, Answers answers, std::optional<bundle_stock_seen> stock) {
    kept_ = true;
    line_ = line;
    answers_ = std::move(answers);
    stock_ = std::move(stock);
  }
  void forget() { kept_ = false; }

 private:
  bool kept_ = false;
  opdet_rec line_{};
  Answers answers_{};
  std::optional<bundle_stock_seen> stock_;
};
