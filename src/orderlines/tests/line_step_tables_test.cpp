// The step tables of line entry and the loop over a column: which handler
// stands where, how results move the step index, and the marks of steps
// reached from behind.
#include <gtest/gtest.h>

#include <array>
#include <deque>
#include <map>
#include <utility>
#include <vector>

#include "src/cyclor/oi/order_context.h"
#include "src/orderlines/line_steps/line_entry_state.h"
#include "src/orderlines/line_steps/line_step_tables.h"

namespace {

using S = line_step_id;

// Fake handlers: each records its step and answers the next scripted result
// (+1 when none is scripted, -99 for the end step).
std::vector<line_step_id> calls;
std::map<line_step_id, std::deque<int>> results;
// Pairs a step with its mark as it stood when the handler was entered; the loop may change the
// mark later, so it has to be copied during the call.
std::vector<std::pair<line_step_id, int>> marks_seen;

// A handler is a plain function pointer and is not told its step, so each step gets its own
// instance with the step fixed at compile time.
template <line_step_id Step>
int fake(order_ctx*, line_ctx*, stock_context*) {
  calls.push_back(Step);
  const line_entry_switches& state = line_entry_state();
  if (Step == S::price_entry) marks_seen.emplace_back(Step, state.price_entry_behind);
  if (Step == S::service_details) marks_seen.emplace_back(Step, state.service_details_behind);
  if (Step == S::value_entry) marks_seen.emplace_back(Step, state.value_entry_behind);
  // Indexing the map creates an empty queue for a step with no script, which then falls through to
  // the default result.
  std::deque<int>& scripted = results[Step];
  if (!scripted.empty()) {
    const int result = scripted.front();
    scripted.pop_front();
    return result;
  }
  return Step == S::end ? -99 : 1;
}

template <std::size_t... I>
constexpr std::array<line_step_fn, sizeof...(I)> fakes(std::index_sequence<I...>) {
  return {fake<static_cast<line_step_id>(I)>...};
}
// The length rests on config_display having the highest value in the enum; a step numbered above
// it would be looked up past the end of the array.
constexpr auto all_fakes = fakes(std::make_index_sequence<static_cast<std::size_t>(S::config_display) + 1>());

line_step_fn fake_of(line_step_id step) { return all_fakes[static_cast<std::size_t>(step)]; }

// The handlers record into globals and the loop keeps its marks in a shared state, so each test
// must start with all of them reset.
struct StepLoop : ::testing::Test {
  void SetUp() override {
    calls.clear();
    results.clear();
    marks_seen.clear();
    line_entry_state() = line_entry_switches{};
  }
  // The contexts may be null here because the fakes never touch them.
  int run(const line_step_table& table, int column) {
    return run_step_column(nullptr, nullptr, nullptr, table, column, fake_of);
  }
};

}  // namespace

TEST(LineStepTables, HandlersStandWhereTheLineKindsNeedThem) {
  struct Case {
    const char* name;
    const line_step_table& table;
    int row, column;
    line_step_id step;
  } cases[] = {
      {"credit note stock: skip between details and credit source", credit_note_steps(), 2, 1, S::skip},
      {"credit note stock: credit source", credit_note_steps(), 3, 1, S::credit_source},
      {"credit note configured product: end only", credit_note_steps(), 0, 3, S::end},
      {"credit note service stored at row 10", credit_note_steps(), 10, 0, S::store},
      {"invoice stock stored at row 9", invoice_steps(), 9, 1, S::store},
      {"invoice configured product displayed", invoice_steps(), 3, 3, S::config_display},
      {"order service stored by the order step", order_steps(), 10, 0, S::store_line},
      {"order comment stored by the order step", order_steps(), 2, 2, S::store_line},
      {"order history line stored by the order step", order_steps(), 2, 4, S::store_line},
      {"order stock stored by the order step", order_steps(), 9, 1, S::store_line},
      {"order stock priced like an invoice", order_steps(), 3, 1, S::price_entry},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.name);
    EXPECT_EQ(t.table.rows[t.row][t.column], t.step);
  }
  EXPECT_EQ(credit_note_steps().row_count, 13);
  EXPECT_EQ(invoice_steps().row_count, 12);
  EXPECT_EQ(order_steps().row_count, 12);
  // Every table closes with a row of none, and the row before it must finish or store the line in
  // each column, so no kind of line can run off the end.
  for (const line_step_table* table : {&credit_note_steps(), &invoice_steps(), &order_steps()}) {
    for (int column = 0; column < line_step_columns; ++column) {
      EXPECT_EQ(table->rows[table->row_count - 1][column], S::none);
      const line_step_id last = table->rows[table->row_count - 2][column];
      EXPECT_TRUE(last == S::end || last == S::store || last == S::store_line) << column;
    }
  }
}

TEST(LineStepTables, TheModeChoosesTheTableAndTheKindTheColumn) {
  EXPECT_EQ(&line_step_table_for(order_mode::sales_order | order_mode::allocates), &order_steps());
  // The sales order bit decides first: a credit note raised as a sales order still uses the order
  // table.
  EXPECT_EQ(&line_step_table_for(order_mode::sales_order | order_mode::credit_note), &order_steps());
  EXPECT_EQ(&line_step_table_for(order_mode::direct_invoice | order_mode::credit_note | order_mode::returned_goods),
            &credit_note_steps());
  EXPECT_EQ(&line_step_table_for(order_mode::direct_invoice | order_mode::invoice), &invoice_steps());
  // Extra bits leave the column alone: 18 is 16 + 2 and 34 is 32 + 2, both still column 1. The
  // 0x40 bit overrides the rest and gives column 4.
  const std::pair<int, int> kinds[] = {{1, 0}, {2, 1}, {18, 1}, {34, 1}, {4, 2}, {8, 3}, {2 | 0x40, 4}, {18 | 0x40, 4}};
  for (const auto& [kind, column] : kinds) EXPECT_EQ(line_kind_column(kind), column) << kind;
}

TEST_F(StepLoop, AHandlerAtRowZeroGoingBackAbandonsTheRow) {
  // From row 0 a result of -1 moves the index to -1, which ends the loop and is returned as it is.
  results[S::product] = {-1};
  EXPECT_EQ(run(order_steps(), 1), -1);
  EXPECT_EQ(calls, std::vector<line_step_id>{S::product});
}

TEST_F(StepLoop, AFailedStoreGoesBackFourStepsAndTheLineIsStoredAfter) {
  // The first store, at row 10, answers -4 and the loop resumes at row 6, show_values. The second
  // answers -99, which gives 10 - 99 = -89.
  results[S::store_line] = {-4, -99};
  EXPECT_EQ(run(order_steps(), 0), 10 - 99);  // finished at row 10
  const std::vector<line_step_id> expected = {
      S::service,    S::service_details, S::price_search,  S::details,     S::price_check, S::price_entry,
      S::show_values, S::value_entry,    S::special_price, S::ledger_codes, S::store_line,
      S::show_values, S::value_entry,    S::special_price, S::ledger_codes, S::store_line};
  EXPECT_EQ(calls, expected);
}

TEST_F(StepLoop, StepsReachedFromBehindAreMarkedUnderTheOrderTableOnly) {
  // Value entry sends the line back to the price entry once.
  results[S::value_entry] = {-2, 1};
  results[S::store_line] = {-99};
  // Any finished line comes back far below zero, so a result under -2 tells it from an abandoned
  // row.
  EXPECT_LT(run(order_steps(), 1), -2);
  const std::vector<std::pair<line_step_id, int>> ordered = {
      {S::price_entry, 0}, {S::value_entry, 0}, {S::price_entry, 1}, {S::value_entry, 0}};
  // Only the second price entry is marked, being reached by the step back from value entry; value
  // entry is then reached going forward again and stays unmarked.
  EXPECT_EQ(marks_seen, ordered);

  marks_seen.clear();
  // The order run may leave marks set, and they would be mistaken for marks made under the invoice
  // table.
  line_entry_state() = line_entry_switches{};
  results[S::value_entry] = {-2, 1};
  EXPECT_LT(run(invoice_steps(), 1), -2);
  for (const auto& [step, mark] : marks_seen) EXPECT_EQ(mark, 0);
}

TEST_F(StepLoop, AStepWithoutAHandlerAbandonsTheRow) {
  const int result = run_step_column(nullptr, nullptr, nullptr, order_steps(), 2,
                                     [](line_step_id step) { return step == S::comment ? nullptr : fake_of(step); });
  // The loop stops at the missing handler before calling any other, and reports it as an abandoned
  // row, not a finished line.
  EXPECT_EQ(result, -1);
  EXPECT_TRUE(calls.empty());
}

TEST(LineStepHandlers, TheStepsOfThisMachineAreBuilt) {
  for (line_step_id step : {S::skip, S::end, S::store, S::store_line, S::price_search, S::price_check, S::price_entry,
                            S::show_values, S::value_entry, S::special_price, S::config_header, S::config_quantity,
                            S::config_check, S::config_display})
    EXPECT_NE(line_step_handler(step), nullptr);
  // These two real handlers ignore their contexts: 1 moves on to the next row, -99 finishes the
  // line. The fakes above use the same values by default.
  EXPECT_EQ(line_step_handler(S::skip)(nullptr, nullptr, nullptr), 1);
  EXPECT_EQ(line_step_handler(S::end)(nullptr, nullptr, nullptr), -99);
}
