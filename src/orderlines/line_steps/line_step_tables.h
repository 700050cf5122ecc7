// The line-step machine: the three step tables (credit note, invoice, order),
// one column of handlers per line kind, and the loop that drives a line
// through its column.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

// A step handler: the order context, the line context and the line's work
// area (the stock row of the line's product with its working fields). The
// result moves the step index: +1 next step, 0 the step again, -n back n
// steps, -99 the line is finished.
using line_step_fn = int (*)(order_ctx* order, line_ctx* line, stock_context* work);

// The handlers the tables name.
enum class line_step_id : unsigned char {
  none,  // ends a table
  service,
  product,
  comment,
  service_details,
  details,
  comment_text,
  price_search,
  credit_source,
  skip,
  price_check,
  price_entry,
  show_values,
  value_entry,
  special_price,
  ledger_codes,
  allocate,
  store,
  store_line,
  end,
  history_quantity,
  config_header,
  config_quantity,
  config_check,
  config_display,
};

// Columns: 0 service, 1 stock, 2 comment, 3 configured product, 4 line with
// history.
inline constexpr int line_step_columns = 5;

struct line_step_table {
  const line_step_id (*rows)[line_step_columns];
  int row_count;
};

const line_step_table& credit_note_steps();
const line_step_table& invoice_steps();
// The invoice table with the order table's store step.
const line_step_table& order_steps();

// The table of the program: order entry the order table, else a credit note
// (or credit reclaim) the credit-note table, else the invoice table.
const line_step_table& line_step_table_for(unsigned mode);

// The column of a line kind: 0x40 column 4, 0x02 column 1, 0x01 column 0,
// 0x08 column 3, anything else column 2.
int line_kind_column(int kind);

// The function of a step; null for a step whose handler this build does
// not hold.
line_step_fn line_step_handler(line_step_id step);

// Runs one column of a table from row 0: each handler's result is added to
// the step index until it drops below 0, which is given back (-1 or -2 the
// row is abandoned, lower the line is finished). Under the order table the
// entered-from-behind marks of the service details, price entry and value
// entry steps are set just before they run. A step without a handler (or
// the end of the table reached) abandons the row (-1): nothing is stored.
// A credit-reclaim stock line that a step finishes goes to the comparison
// with the line it credits, whose result becomes the index (7 the line is
// entered again from row 7, -99 it is stored). Once the loop ends, a part
// line of a split order gives back what it has not allocated
// (split_part_line_return); -1 when its row could not be stored again after
// its question. Both questions wait with the row's transaction rolled back
// when this column began it: the row is then stored again from the step
// that began it, with the answer, in a new transaction.
int run_step_column(order_ctx* order, line_ctx* line, stock_context* work, const line_step_table& table,
                    int column, line_step_fn (*resolve)(line_step_id));

// The step loop of a row of the given kind, in the table of the order's mode;
// the kind is kept in the work area for the steps.
int run_line_steps(order_ctx* order, line_ctx* line, stock_context* work, int kind);
