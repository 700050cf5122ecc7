// Despatch of a bundle's component lines: their despatched quantities
// follow the bundle line, their stock leaves through the cost queues, their
// cost is set and they are valued and rewritten.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "src/pricing/currency/exchange_rate.h"

struct ophead_rec;
struct opheadl_rec;
struct opdet_rec;

// What despatch confirmation hands the despatch of a bundle's components.
struct bundle_despatch_args {
  const ophead_rec* header = nullptr;
  opheadl_rec* lp_header = nullptr;  // null without legal paper
  bool lock_stock = true;            // component stock rows read with lock
  bool with_operator = true;         // false: nothing waits on an operator
  // Where set, what the operator is to be told goes here (the caller keeps
  // it until its document's transaction is over) instead of a pop-up.
  std::function<void(const std::string&)> tell;
  // The customer's currency (blank: the base currency) and its rate today,
  // set by bundle_despatch_rate.
  char currency_code[4] = {};
  exchange_rate_block rate{};
  // The despatch's own texts for the components' stock issues: the
  // movement text of its history rows, the despatch's memo number that its
  // memo rows carry, the description (a file's HEADER comment; unset, the
  // order's name) and the time of the despatch.
  std::string history_type;
  std::string memo_text;
  std::optional<std::string> description;
  std::string time_text;
  // Set when an issue lost the document's transaction (transaction mode):
  // the document has failed and no further component is despatched.
  bool transaction_lost = false;
};

// The header's customer's currency and its rate at today's date into the
// arguments; a currency whose rate is missing tells "rate_missing" and keeps
// no currency code.
void bundle_despatch_rate(bundle_despatch_args* args);

// The component line (read with lock on the order-line handle) despatches
// per_bundle x change more, in full ("D") when the bundle is short or it
// reaches its ordered quantity, else in part ("P"); a product's stock is
// issued from the cost queues (an operator is asked for the rest while the
// issue falls short; without one *result becomes 0, the line is left
// unchanged and the open transaction is marked failed), its cost set; the line is valued, rewritten and unlocked, and
// its last price kept. The line's value. An issue whose question (a batch
// choice, expired or stolen stock) is put off (stock_questions.h) stops:
// *result becomes 0, the line is left unchanged and nothing is told; the
// despatch, seeing StockQuestionsPutOff() grow, rolls its document back,
// asks the question and despatches the document again.
double bundle_component_despatch(opdet_rec* component, int handle, bundle_despatch_args* args, double per_bundle,
                                 double change, bool short_fall, int* result);
