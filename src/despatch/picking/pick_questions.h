// The stock questions a pick transaction meets while it allocates (the
// reservations first, a take-over of another project's reservation): the
// transaction cannot wait on the operator while it holds its rows, and the
// allocation cannot go on without the answer. The question is put off, the
// transaction rolled back, the question asked with nothing open, and the
// picking run again from the transaction's start with the answer kept.
#pragma once

#include <functional>

struct pick_run;

// Runs the step in the open pick transaction. While a question the step met
// waits: the transaction is rolled back (what the step kept to tell goes
// with it; its rerun meets it again), the question asked, the transaction
// begun again, the list's row count and next sequence put back as they
// stood, and the step run again; the answers stand until this returns.
// Without an operator at the screen nothing is put off and nothing asked:
// the step runs once. False when the transaction could not be begun again
// (told, and counted failed); none is then open.
bool pick_asking_outside(pick_run& run, const std::function<void()>& step);

// Whether a question the step met waits: the picking stops where it stands.
bool pick_question_waiting();
