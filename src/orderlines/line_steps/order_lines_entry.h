// Line entry of one order: the rows of its line array walked one at a time,
// what each row changes stored in one transaction with the header.
#pragma once

struct order_ctx;
struct ophead_rec;
struct line_ctx;

// What the calling program stores with each row that changed the order,
// inside the row's transaction, before the header is rewritten: the
// header's totals, the customer's balance. settle false refuses the row
// (its transaction is rolled back); ended tells whether the row's
// transaction was committed or rolled back.
class line_entry_settlement {
 public:
  virtual bool settle(order_ctx* order) = 0;
  virtual void ended(order_ctx* order, bool committed) = 0;

 protected:
  ~line_entry_settlement() = default;
};

// Enters the lines of the order in the context. demand_update is kept in the
// line context for the period-demand question of the stock allocation (order
// entry passes 0). Each row: the header read with lock ("order_locked" while
// another user holds it; another failure ends the run with "order_in_use"),
// its legal-paper row read with lock and its before-image kept, the row
// handled by line_step_machine. Once the operator's answers for the row are
// in, its changes begin a transaction (line_transaction.h); the settlement's
// rows, the header and its legal-paper row rewritten and the header's audit
// rows join it, and it is committed (a row that changed nothing commits the
// header alone). An order whose header asks for a "di" line is not left
// without one. When the order context asks for it, the stored lines other
// than comments first take their ledger codes afresh and are rewritten.
void order_lines_entry(order_ctx* order, int demand_update, line_entry_settlement* settlement = nullptr);

// -1 (with "must_enter_di_line", the row stepped back by one) when none of
// the order's lines has the warehouse "di"; 0 when one has.
int di_line_missing(const ophead_rec* header, int line_handle, line_ctx* line);

// The header of the order context rewritten with its legal-paper row and
// its audit rows, then unlocked. The routines of a row may have moved the
// header handle to other rows: the header is read again by its key (its
// lock is still held) before the rewrite. A failed rewrite is shown and
// writes no audit rows. -1 rewritten, 0 failed.
int line_entry_header_rewrite(order_ctx* order);
