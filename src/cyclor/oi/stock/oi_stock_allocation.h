// The stock effect of an order line on the stock row of its warehouse and
// product, by allocation mode.
#pragma once

struct order_ctx;
struct line_ctx;
struct stock_context;

namespace allocation_mode {
constexpr int withdraw = 1;        // the line's period demand and queue allocations
constexpr int allocate = 2;        // add the line's quantities (the row is rewritten)
constexpr int reissue_credit = 3;  // issue again what a credit-note line received back
constexpr int receive_sale = 4;    // receive back what an invoice line issued
constexpr int remove = 5;          // take the line's quantities off the row
constexpr int remove_previous = 6; // take the summary's quantities off the previous row
}  // namespace allocation_mode

// 1 done (also for a bundle line and a mode outside 1 to 6, which do
// nothing); 0 when the transactional allocation of mode 2 was refused; -2
// when the transaction was started again (stock row locked, a bundle
// component not fully issued, nothing received). Modes 5 and 6 leave the
// rewrite of the row in the context to the caller.
// A demand answer other than 0 ("list_48", asked beforehand by
// oi_allocation_demand_question) answers mode 2's question.
int oi_allocate_line(order_ctx* order, line_ctx* line, stock_context* stock, int mode, int demand_answer = 0);

// The question of mode 2 whether the period demand of a line's changed
// quantity or product is updated ("list_48", F4 update, F8 not), asked
// before the caller's transaction begins: the key answered, or 0 when mode
// 2 has nothing to ask.
int oi_allocation_demand_question(order_ctx* order, line_ctx* line, stock_context* stock);

// The question whether the period demand of a sales-order line being
// erased is updated ("list_48"), asked with the erasure's confirmation
// before the row's transaction begins: the key answered, kept for that
// line's withdrawal (mode 1), which then asks nothing; 0 when the removal
// will have nothing to ask.
int oi_removal_demand_question(order_ctx* order, line_ctx* line);

// The first four characters of a message's text, as movement references are.
void oi_movement_reference(char (&reference)[6], const char* message_key);
