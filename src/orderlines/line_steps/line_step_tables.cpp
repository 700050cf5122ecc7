// The line-step machine: the three step tables and the loop over a column.
#include "src/orderlines/line_steps/line_step_tables.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <optional>

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/stock/oi_line_questions.h"
#include "src/orderlines/allocation_step/allocation_step.h"
#include "src/orderlines/detail_steps/details_step.h"
#include "src/orderlines/ledger_step/ledger_codes_step.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_entry_small.h"
#include "src/orderlines/line_steps/line_row_snapshot.h"
#include "src/orderlines/line_steps/line_split_part.h"
#include "src/orderlines/line_steps/line_transaction.h"
#include "src/orderlines/line_store/line_store.h"
#include "src/orderlines/price_steps/price_check_step.h"
#include "src/orderlines/price_steps/price_entry_step.h"
#include "src/orderlines/price_steps/price_search_step.h"
#include "src/orderlines/price_steps/price_show_steps.h"
#include "src/orderlines/product_steps/comment_step.h"
#include "src/orderlines/product_steps/product_step.h"
#include "src/orderlines/product_steps/service_step.h"
#include "src/orderlines/service_steps/credit_source_step.h"
#include "src/orderlines/service_steps/service_details_step.h"
#include "src/orderlines/text_steps/comment_text_step.h"
#include "src/orderlines/upper_calls.h"
#include "src/orderlines/value_step/value_entry_step.h"

namespace {

using S = line_step_id;

constexpr line_step_id credit_note_rows[][line_step_columns] = {
    {S::service, S::product, S::comment, S::end, S::history_quantity},
    {S::service_details, S::details, S::comment_text, S::end, S::allocate},
    {S::price_search, S::skip, S::store, S::end, S::store},
    {S::details, S::credit_source, S::end, S::end, S::end},
    {S::price_check, S::price_check, S::end, S::end, S::end},
    {S::price_entry, S::price_entry, S::end, S::end, S::end},
    {S::show_values, S::show_values, S::end, S::end, S::end},
    {S::value_entry, S::value_entry, S::end, S::end, S::end},
    {S::special_price, S::special_price, S::end, S::end, S::end},
    {S::ledger_codes, S::ledger_codes, S::end, S::end, S::end},
    {S::store, S::allocate, S::end, S::end, S::end},
    {S::end, S::store, S::end, S::end, S::end},
    {S::none, S::none, S::none, S::none, S::none},
};

constexpr line_step_id invoice_rows[][line_step_columns] = {
    {S::service, S::product, S::comment, S::config_header, S::history_quantity},
    {S::service_details, S::details, S::comment_text, S::config_quantity, S::allocate},
    {S::price_search, S::price_check, S::store, S::config_check, S::store},
    {S::details, S::price_entry, S::end, S::config_display, S::end},
    {S::price_check, S::show_values, S::end, S::end, S::end},
    {S::price_entry, S::value_entry, S::end, S::end, S::end},
    {S::show_values, S::special_price, S::end, S::end, S::end},
    {S::value_entry, S::ledger_codes, S::end, S::end, S::end},
    {S::special_price, S::allocate, S::end, S::end, S::end},
    {S::ledger_codes, S::store, S::end, S::end, S::end},
    {S::store, S::end, S::end, S::end, S::end},
    {S::none, S::none, S::none, S::none, S::none},
};

// The order table is the invoice table with the order entry's store step.
struct step_rows {
  line_step_id rows[std::size(invoice_rows)][line_step_columns];
};

constexpr step_rows with_order_store(const line_step_id (&rows)[std::size(invoice_rows)][line_step_columns]) {
  step_rows out{};
  for (std::size_t row = 0; row < std::size(rows); ++row)
    for (int column = 0; column < line_step_columns; ++column)
      out.rows[row][column] = rows[row][column] == S::store ? S::store_line : rows[row][column];
  return out;
}

constexpr step_rows order_rows = with_order_store(invoice_rows);

template <int N>
constexpr line_step_table table_of(const line_step_id (&rows)[N][line_step_columns]) {
  return {rows, N};
}

constexpr line_step_table credit_note_table = table_of(credit_note_rows);
constexpr line_step_table invoice_table = table_of(invoice_rows);
constexpr line_step_table order_table = table_of(order_rows.rows);

// The entered-from-behind mark of a step, or null for steps without one.
int* behind_mark(line_step_id step) {
  line_entry_switches& state = line_entry_state();
  switch (step) {
    case S::service_details: return &state.service_details_behind;
    case S::price_entry: return &state.price_entry_behind;
    case S::value_entry: return &state.value_entry_behind;
    default: return nullptr;
  }
}

// The steps that store what the operator entered: the row's transaction
// begins before the first of them. The allocation step begins it itself,
// once the operator has answered its check of the free stock.
bool storing_step(line_step_id step) {
  return step == S::store || step == S::store_line || step == S::config_display;
}

// A stored credit-reclaim stock line is compared with the line it credits.
bool compared_once_stored(const order_ctx* order, const line_ctx* line) {
  return order && (order->mode & order_mode::returned_goods) && opdet_stock(line->line);
}

// The row stored once more from the step that began its transaction, on
// the row as it stood before that step, its transaction begun as the step
// loop begins it; a question of its stock work is put off as in the loop
// (asked with the transaction rolled back, the row then stored again from
// the same step). True when the line is stored and finished with the
// transaction open; otherwise nothing stays of it.
bool store_row_again(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table, int column,
                     line_step_fn (*resolve)(line_step_id), const before_storing& before, int stored_from) {
  const line_row_storing_again again;
  if (!put_row_back(before, order, line, work)) return false;
  int i = stored_from;
  while (i >= stored_from) {
    const line_step_id step = i < table.row_count ? table.rows[i][column] : S::none;
    const line_step_fn handler = step == S::none ? nullptr : resolve(step);
    if (!handler) break;
    if (storing_step(step) && !line_transaction_open() && !line_store_begins_itself(order, line) &&
        !line_transaction_begin())
      break;
    line_question_rerun_possible(line_transaction_armed());
    const int result = handler(order, line, work);
    line_question_rerun_possible(false);
    if (line_question_waiting()) {
      line_transaction_abort();
      line_question_ask_waiting();
      if (!put_row_back(before, order, line, work)) return false;
      i = stored_from;
      continue;
    }
    i += result;
  }
  if (i < -50 && line_transaction_open()) return true;
  line_transaction_abort();
  return false;
}

// The turns of a question met once the row is stored: none when this
// column did not begin the row's transaction. A bundle's store, which asks
// its review before it begins the transaction, takes the review as
// accepted the first time when the row is stored again.
bool row_turns(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table, int column,
               line_step_fn (*resolve)(line_step_id), const before_storing* before, int stored_from,
               row_store_turns* turns) {
  if (stored_from < 0 || !before || !line_transaction_open()) return false;
  turns->release = [] { line_transaction_abort(); };
  turns->store_again = [=, &table] {
    return store_row_again(order, line, work, table, column, resolve, *before, stored_from);
  };
  return true;
}

// The comparison of a stored credit line. When this column began the row's
// transaction, the window waits with it rolled back: on F9 the row is
// stored again, from the step that began it, on the row as it stood then,
// and the accepted credit is stored in the same transaction.
int compare_stored_line(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table,
                        int column, line_step_fn (*resolve)(line_step_id), const before_storing* before,
                        int stored_from) {
  row_store_turns turns;
  if (!row_turns(order, line, work, table, column, resolve, before, stored_from, &turns))
    return orderlines_upper_calls().credit_line_compare(order, line, work, nullptr);
  return orderlines_upper_calls().credit_line_compare(order, line, work, &turns);
}

// A part line of a split order, once its steps are done, gives back what
// it has not allocated; its section question waits with the row's
// transaction rolled back. The row is entered again (-1) when it could not
// be stored again after the question.
int return_split_part_line(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table,
                           int column, line_step_fn (*resolve)(line_step_id), const before_storing* before,
                           int stored_from, int i) {
  if (!order) return i;
  row_store_turns turns;
  const bool turned = row_turns(order, line, work, table, column, resolve, before, stored_from, &turns);
  return split_part_line_return(order, line, i, turned ? &turns : nullptr) == 1 ? -1 : i;
}

}  // namespace

const line_step_table& credit_note_steps() { return credit_note_table; }
const line_step_table& invoice_steps() { return invoice_table; }
const line_step_table& order_steps() { return order_table; }

const line_step_table& line_step_table_for(unsigned mode) {
  if (mode & order_mode::sales_order) return order_table;
  if (mode & order_mode::credit_note) return credit_note_table;
  return invoice_table;
}

int line_kind_column(int kind) {
  if (kind & 0x40) return 4;
  if (kind & 0x02) return 1;
  if (kind & 0x01) return 0;
  if (kind & 0x08) return 3;
  return 2;
}

line_step_fn line_step_handler(line_step_id step) {
  switch (step) {
    case S::service: return linestep_service;
    case S::product: return linestep_product;
    case S::comment: return linestep_comment;
    case S::service_details: return linestep_service_details;
    case S::details: return linestep_details;
    case S::comment_text: return linestep_comment_text;
    case S::credit_source: return linestep_credit_source;
    case S::allocate: return linestep_allocate;
    case S::ledger_codes: return linestep_ledger_codes;
    case S::skip: return linestep_skip;
    case S::end: return linestep_end;
    case S::store: return linestep_store;
    case S::store_line: return linestep_store_line;
    case S::price_search: return linestep_price_search;
    case S::price_check: return linestep_price_check;
    case S::price_entry: return linestep_price_entry;
    case S::show_values: return linestep_show_values;
    case S::value_entry: return linestep_value_entry;
    case S::special_price: return linestep_special_price;
    // The discounts' steps, passed in.
    case S::history_quantity:
      return [](order_ctx* o, line_ctx* l, stock_context* w) {
        return orderlines_upper_calls().free_line_quantity_step(o, l, w);
      };
    case S::config_header:
      return [](order_ctx* o, line_ctx* l, stock_context* w) {
        return orderlines_upper_calls().linestep_config_header(o, l, w);
      };
    case S::config_quantity:
      return [](order_ctx* o, line_ctx* l, stock_context* w) {
        return orderlines_upper_calls().linestep_config_quantity(o, l, w);
      };
    case S::config_check:
      return [](order_ctx* o, line_ctx* l, stock_context* w) {
        return orderlines_upper_calls().linestep_config_check(o, l, w);
      };
    case S::config_display:
      return [](order_ctx* o, line_ctx* l, stock_context* w) {
        return orderlines_upper_calls().linestep_config_display(o, l, w);
      };
    default: return nullptr;
  }
}

int run_step_column(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table,
                    int column, line_step_fn (*resolve)(line_step_id)) {
  const bool marks = &table == &order_table;
  int i = 0;
  int last_result = 1;
  int stored_from = -1;  // the step whose changes began the row's transaction
  int rerun_from = -1;   // the step the row is run again from after a question
  std::unique_ptr<before_storing> before;
  // A question of the row's stock work that decides what it writes waits
  // with the row's transaction rolled back (oi_line_questions.h).
  const line_question_scope questions;
  // While the row is run again so, the steps before its store take the
  // answers they were given the first time.
  std::optional<line_row_storing_again> running_again;
  const bool keeps_row = order && order->header && order->totals && line && work;
  while (i >= 0) {
    const line_step_id step = i < table.row_count ? table.rows[i][column] : S::none;
    const line_step_fn handler = step == S::none ? nullptr : resolve(step);
    if (!handler) return -1;
    const bool was_open = line_transaction_open();
    if (!was_open && keeps_row) {
      if (!before) before = std::make_unique<before_storing>();
      *before = row_as_it_stands(order, line, work);
    }
    if (storing_step(step) && !was_open && !line_store_begins_itself(order, line) && !line_transaction_begin())
      return -1;
    if (int* mark = marks ? behind_mark(step) : nullptr) *mark = last_result != 1 ? 1 : 0;
    // The row can be stored again from the step that began its transaction,
    // or from this one when it begins it (a bundle's store too: stored
    // again, it takes the review accepted the first time).
    const int again_from = was_open ? stored_from : i;
    line_question_rerun_possible(before && again_from >= 0 && line_transaction_armed());
    last_result = handler(order, line, work);
    line_question_rerun_possible(false);
    if (!was_open && line_transaction_open()) stored_from = i;
    if (line_question_waiting()) {
      // The work stopped at the question, nothing of the row kept: it is
      // asked with no transaction open, then the row is stored again from
      // that step, on the row as it stood then, with the answer given.
      line_transaction_abort();
      line_question_ask_waiting();
      if (!put_row_back(*before, order, line, work)) {
        // Its stock cannot be had again: the row goes back to the operator.
        line_question_answers_forget();
        running_again.reset();
        stored_from = rerun_from = -1;
        i = -1;
        continue;
      }
      if (!running_again) running_again.emplace();
      i = rerun_from = again_from;
      stored_from = -1;
      last_result = 1;
      continue;
    }
    i += last_result;
    // A stored credit-reclaim stock line is compared with the line it
    // credits, which sets the index itself.
    if (i < -50 && compared_once_stored(order, line))
      i = compare_stored_line(order, line, work, table, column, resolve, before.get(), stored_from);
    // Back to the operator before the line was stored (or before the step
    // it was run again from): nothing of it stays, and what it is stored
    // with next is asked afresh.
    const int row_from = stored_from >= 0 ? stored_from : rerun_from;
    if (row_from >= 0 && (i == -1 || i == -2 || (i >= 0 && i < row_from))) {
      line_transaction_abort();
      line_question_answers_forget();
      running_again.reset();
      stored_from = rerun_from = -1;
    }
  }
  return return_split_part_line(order, line, work, table, column, resolve, before.get(), stored_from, i);
}

namespace {

// The discounts' entry of the line (line_discounts_entry_begin), from the
// row's first step to its last.
struct discounts_of_line_entry {
  discounts_of_line_entry() { orderlines_upper_calls().line_discounts_entry_begin(); }
  ~discounts_of_line_entry() { orderlines_upper_calls().line_discounts_entry_end(); }
  discounts_of_line_entry(const discounts_of_line_entry&) = delete;
  discounts_of_line_entry& operator=(const discounts_of_line_entry&) = delete;
};

}  // namespace

int run_line_steps(order_ctx* order, line_ctx* line, stock_context* work, int kind) {
  work->line_kind = kind;
  // Discounts accepted at the line's price wait for its store.
  const discounts_of_line_entry discounts;
  return run_step_column(order, line, work, line_step_table_for(order->mode), line_kind_column(kind),
                         line_step_handler);
}
