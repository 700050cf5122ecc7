// Evaluating a charge expression: nine levels of precedence over the text's
// element list, short-circuit AND and OR, and the operands.
#include "src/charges/expression_evaluator.h"

#include <cstdlib>
#include <vector>

#include "platform/core/run/appstate.h"
#include "src/charges/engine_support.h"
#include "src/charges/expression_operators.h"
#include "src/charges/rule_elements.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Evaluates by recursive descent over a list of elements. cgcalc splits the text, evaluate copies
// the elements into a vector, and Evaluation walks it with a single cursor that all its methods
// share. Each level takes its operands from the next tighter one, down to operand(), which starts
// again at level 1 inside brackets. Errors and undefined values travel upwards as ordinary results
// and stop the work at each level they pass.
constexpr int operand_level = 9;

// The two-operand level an operator belongs to (1 OR ... 8 power), else 0.
int level_of(int code) {
  // Closing brackets and operands give 0, which matches no level, so every level loop stops at
  // them.
  switch (code) {
    case element::single_or: case element::double_or: case element::keyword_or: return 1;
    case element::single_and: case element::double_and: case element::keyword_and: return 2;
    case element::not_equal: case element::equal: case element::single_equal: return 3;
    case element::less: case element::greater: case element::less_equal: case element::greater_equal: return 4;
    case element::plus: case element::minus: return 5;
    case element::product: case element::quotient: case element::remainder: case element::whole_quotient:
    case element::keyword_div: case element::keyword_mod: return 6;
    case element::maximum: case element::minimum: case element::keyword_max: case element::keyword_min: return 7;
    case element::power: case element::round: case element::keyword_round: return 8;
    default: return 0;
  }
}

// A value that ends the evaluation where it arises: an error, undefined, or
// never set.
bool stops(const TokenValue& value) {
  return value.type == tvtype::error || value.type == tvtype::undefined || value.type == 0;
}

class Evaluation {
 public:
  // Takes its own copy of the elements but only borrows the token list, which may be null; a token
  // operand then gives an error.
  Evaluation(std::vector<element_rec> elements, LinkedList* tokens)
      : elements_(std::move(elements)), tokens_(tokens) {}

  TokenValue expression() { return level(1); }

  bool elements_left() {
    // Looks ahead with a copy of the cursor, so asking does not consume blanks.
    std::size_t at = cursor_;
    while (at < elements_.size() && element::is_blank(elements_[at].code)) ++at;
    return at < elements_.size();
  }

 private:
  const element_rec* next_element() {
    while (cursor_ < elements_.size() && element::is_blank(elements_[cursor_].code)) ++cursor_;
    return cursor_ < elements_.size() ? &elements_[cursor_++] : nullptr;
  }

  TokenValue level(int n) {
    if (n == operand_level) return operand();
    // In 1 + 2 * 3, level 5 gets 1 from level 6, meets the plus and asks level 6 for the right
    // side, which comes back as 6; the result is 7.
    TokenValue left = level(n + 1);
    for (;;) {
      if (stops(left) || !elements_left()) return left;
      const std::size_t before = cursor_;
      const element_rec* op = next_element();
      if (level_of(op->code) != n) {
        // The operator is put back for the looser level that called this one.
        cursor_ = before;
        return left;
      }
      // A false left side decides the AND, so the right side is never evaluated and a token
      // without a value there causes no error. A left side that is not boolean goes on to
      // apply_operator.
      if (n == 2 && left.type == tvtype::boolean && tv_integer(left) == 0) {
        left = skip(false);
        continue;
      }
      if (n == 1 && left.type == tvtype::boolean && tv_integer(left) != 0) {
        left = skip(true);
        continue;
      }
      // Asking for the next tighter level groups equal operators from the left: 10 - 4 - 3 is 6 -
      // 3, and repeated powers group the same way.
      const TokenValue right = level(n + 1);
      left = stops(right) ? right : apply_operator(op->code, left, right);
    }
  }

  // Passes over the right side of a decided AND or OR, unchecked.
  TokenValue skip(bool after_or) {
    int depth = 0;
    for (; cursor_ < elements_.size(); ++cursor_) {
      const int code = elements_[cursor_].code;
      // A closing bracket at depth 0 belongs to an enclosing expression, so the cursor stays on it
      // for operand() to consume.
      if (code == element::unknown || (code == element::close_bracket && depth == 0)) break;
      // AND binds tighter than OR, so a false AND skips only as far as the next OR outside
      // brackets. In FALSE AND x OR TRUE, x is skipped, FALSE comes back and the OR still
      // evaluates TRUE.
      if (!after_or && depth == 0 && level_of(code) == 1) break;
      if (code == element::open_bracket) ++depth;
      if (code == element::close_bracket) --depth;
    }
    // The elements ran out, or an unknown one came up, inside a bracket opened in the skipped
    // part.
    if (depth != 0) return cg_error(cgcalc_error::skipped_brackets);
    return cg_boolean(after_or ? -1 : 0);
  }

  TokenValue operand() {
    const element_rec* e = next_element();
    if (!e) return cg_error(cgcalc_error::bad_operands);
    switch (e->code) {
      case element::unary_plus:
      case element::plus:
      case element::unary_minus:
      case element::minus: {
        // The sign applies to the next operand alone, before any two-operand operator: minus 2
        // power 2 takes -2 as its base. Repeated signs nest through the recursion.
        const TokenValue value = operand();
        if (stops(value)) return value;
        if (value.type != tvtype::number) return cg_error(cgcalc_error::sign_of_non_number);
        const bool negative = e->code == element::unary_minus || e->code == element::minus;
        return cg_number(negative ? -tv_number(value) : tv_number(value));
      }
      case element::logical_not: {
        // Also binds to one operand only, so NOT a = b compares the negated a with b.
        const TokenValue value = operand();
        if (stops(value)) return value;
        if (value.type != tvtype::boolean) return cg_error(cgcalc_error::not_of_boolean);
        return cg_boolean(tv_integer(value) == 0 ? 1 : 0);
      }
      case element::open_bracket: {
        // The expression stops at the closing bracket without consuming it, so it has to be taken
        // here.
        const TokenValue value = expression();
        const element_rec* close = next_element();
        if (!close || close->code != element::close_bracket) return cg_error(cgcalc_error::unclosed_bracket);
        return value;
      }
      case element::number: return cg_number(std::atof(e->text));
      case element::quoted_text: {
        TokenValue value{};
        tv_set_text(value, CGStripQuotes(e->text));
        return value;
      }
      case element::token: {
        token_list_rec record;
        if (!tokens_ || !CGFindToken(e->text, tokens_, &record)) return cg_error(cgcalc_error::no_token_value);
        if (record.value.type == tvtype::number) return cg_number(tv_number(record.value));
        return record.value;
      }
      case element::keyword_true: return cg_boolean(-1);
      case element::keyword_false: return cg_boolean(0);
      case element::unknown: {
        TokenValue value{};
        value.type = tvtype::undefined;
        return value;
      }
      default: return cg_error(cgcalc_error::bad_operands);
    }
  }

  std::vector<element_rec> elements_;
  std::size_t cursor_ = 0;
  LinkedList* tokens_;
};

TokenValue evaluate(LinkedList* elements, LinkedList* tokens) {
  std::vector<element_rec> list;
  element_rec record;
  for (const char* mode = "F"; list_read(elements, mode, 0, nullptr, &record); mode = "N") list.push_back(record);
  Evaluation evaluation(std::move(list), tokens);
  // A blank or empty text is told apart here from one that breaks off after an operator, which
  // gives bad_operands.
  if (!evaluation.elements_left()) return cg_error(cgcalc_error::no_elements);
  TokenValue result = evaluation.expression();
  // Catches what no level could use, such as the second number in "1 2". An error or undefined
  // result is kept, because evaluation stopped early and leftover elements are expected.
  if (!stops(result) && evaluation.elements_left()) result = cg_error(cgcalc_error::trailing_elements);
  return result;
}

}  // namespace

TokenValue cgcalc(const char* text, LinkedList* tokens) {
  ScopedApp app("ce", "ce_charge_calc");
  LinkedList elements{};
  int error_code = 0;
  // This error stands when the text cannot be split into elements.
  TokenValue result = cg_error(cgcalc_error::no_elements);
  if (CreateElementLists(text, &elements, nullptr, nullptr, "", 0, &error_code)) {
    result = evaluate(&elements, tokens);
    CGFreeElementLists(&elements, nullptr, nullptr);
  }
  // Callers receive only a boolean, a number or an error. Texts and dates may appear inside an
  // expression, for instance in a comparison, but are refused as its final result.
  switch (result.type) {
    case tvtype::boolean:
    case tvtype::number:
    case tvtype::error:
      return result;
    case tvtype::undefined:
      return cg_error(cgcalc_error::undefined);
    default:
      return cg_error(cgcalc_error::not_a_result);
  }
}
