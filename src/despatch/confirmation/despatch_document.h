// One order's despatch as one storage document: its line rewrites, stock
// issues and cost-queue movements, history rows, header rewrites, its
// completion with its back order, and balances commit together or not at
// all. A document begins once the operator's answers are in and ends before
// the next wait: a question met inside it (the stock's, the completion's)
// is asked with the document rolled back, and the document is run again
// with the answer. A failure inside a document (a row held past the run's
// bound, a read or write that fails) marks it failed: the order's
// remaining steps are passed over and its end rolls it back and tells why.
#pragma once

#include <functional>
#include <string>

#include "platform/core/storage/lock_wait.h"
#include "platform/globals/status.h"

struct despatch_run;

// Begins the order's document: a transaction of its own, or the caller's
// when the caller has one open (a failure then fails the caller's).
// despatch_order_begin begins the order's first, the one of its despatch.
void despatch_document_begin(despatch_run& run);
void despatch_order_begin(despatch_run& run);

// Begins the order's document and runs its despatch in it (`despatch`: the
// lines' stock issues and writes, then the completion). A question met
// there - of the stock library (a batch choice, an expiry, uninspected
// stock, another project's reservation) or of the completion
// (despatch_question) - does not wait on the operator inside the document:
// the despatch stops at it, the document is rolled back (what the stock
// library held back for the operator is told then, and not again by the run
// again), the order's state in the run is put back as it stood, and the
// question asked with nothing open but the header's lock, which was taken
// before the document and outlives its rollback; the despatch is then run
// again from its start, taking the answers given (they stand for this
// document only). Every caller, the named and pick-list runs too, comes
// with no transaction open; inside a caller's the despatch could not run
// again, and its questions would be asked at once.
void despatch_order_despatch(despatch_run& run, const std::function<void()>& despatch);

// A question of the completion, named: the answer given for this order's
// document when there is one. Else the question is put off (false: the
// completion stops there, and despatch_order_despatch asks it with the
// document rolled back and runs the document again); with no run again
// possible it is asked at once. `ask` runs with nothing open: what it
// needs of the document is taken before, and what its answer leaves beside
// the key it keeps with line_question_keep (oi_line_questions.h).
bool despatch_question(const std::string& name, std::function<int()> ask, int* answer);

// The operator left the order as it was at a question of the completion:
// its document is rolled back at its end, not counted as a failure, and the
// operator told that nothing of the despatch was kept.
void despatch_document_abandon(despatch_run& run);

// Whether a document is open, and whether the open transaction (the
// order's document, or the caller's that it joined) has failed, stopped at
// a question put off or been abandoned (the steps that follow are passed
// over alike).
bool despatch_document_open(const despatch_run& run);
bool despatch_document_failed(const despatch_run& run);

// Marks the open transaction failed for the reason (none open: nothing).
void despatch_document_fail(despatch_run& run, const std::string& why);

// Ends the open document: commits it, or rolls it back, counts the order as
// rolled back and tells the operator the message of the key with the order
// and the reason. The notices held back while it was open follow. True when
// what it wrote stands (also when none was open).
bool despatch_document_end(despatch_run& run, const char* rolled_back_key);

// Ends the order's document ("order_rolled_back" when it fails). True when
// the order's despatch stands.
bool despatch_order_end(despatch_run& run);

// A notice to the operator: told at once, or once the open document has
// ended, so that no wait falls inside it.
void despatch_notice(despatch_run& run, const std::string& text);

// The exit status the run's failures call for: 0 when none, 4 when orders
// were kept from despatch by a failure, 1 after a table whose file failed.
int despatch_exit_status(const despatch_run& run);

// A read with lock inside a document: while another user holds the row it
// is tried again in short sleeps up to the run's bound, past which the
// document fails. The read's status (-8 once the bound has passed).
template <class Read>
int despatch_row_wait(const std::string& what, Read read) {
  LockWait wait(what);
  for (;;) {
    const int status = read();
    if (status != dbstatus::locked || !wait.again()) return status;
  }
}
