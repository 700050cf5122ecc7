// The transaction of one row of line entry. The row loop arms it for the
// row it works on; it is begun only once the operator's answers for the row
// are in - before the row's first storing step (allocation, store, a
// configured product's components), before F5 erases a line and before F8
// inserts one - so that no transaction waits on the operator while a line
// is typed. The row loop ends it: the caller's rows that follow the lines
// and the header are stored in it, then it is committed, or rolled back
// whole. Outside a row loop (the steps run on their own) nothing is begun.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Whether the row loop has a row in hand.
void line_transaction_arm(bool armed);
bool line_transaction_armed();

// Begins the row's transaction when the row loop has armed it and it is
// not open yet. False only when one was wanted and could not be begun
// (reported).
bool line_transaction_begin();
bool line_transaction_open();
// Rolls back what the row stored (a step that went back to the operator, a
// refused line, a declined erasure); nothing when none is open.
void line_transaction_abort();
// Commits the row's transaction; false when it was rolled back (the
// reason in dbi_error_text, for the caller to report) or none was open.
bool line_transaction_commit();

// A message met while the row's transaction is open - a pop-up would hold
// the row's rows as long as it stood - is told once the transaction has
// ended (tell_after_transaction); with none open it is told at once. The
// texts fill the message as fpopmsg fills it.
void line_tell(const char* message_key, const std::vector<std::string>& texts = {});

// The two turns of a row whose steps meet a question once its line is
// stored, handed by the row's step loop so that no transaction stands while
// the question waits: release rolls the row's transaction back (nothing of
// the row stays on file); store_again, once the question is answered,
// begins it again and stores the row once more from the step that began
// it, on the row as it stood then - false when that failed (nothing is
// stored; the row goes back to the operator). What the answer decides is
// stored in that transaction.
struct row_store_turns {
  std::function<void()> release;
  std::function<bool()> store_again;
};

// Whether the row is being stored once more after a question (store_again).
// The steps that ask the operator before the row's transaction begins then
// take the answers given for the row the first time, and ask again only
// where what they asked about has changed.
bool line_row_stored_again();
// Marks the row as stored again for the scope.
class line_row_storing_again {
 public:
  line_row_storing_again();
  ~line_row_storing_again();
  line_row_storing_again(const line_row_storing_again&) = delete;
  line_row_storing_again& operator=(const line_row_storing_again&) = delete;
};
