// The operator's choice of how an issue takes its batches ("select_batches"
// and the batch selection screen F8 leads to), put off by a caller that can
// run its document again. Met while that caller's transaction is open, the
// issue does not wait on the operator: it takes nothing, the caller rolls
// its transaction back, asks the question with no transaction open and runs
// its document again, and the issue then takes the answer given. An answer
// of the screen is a plan: the records and quantities chosen round after
// round, read without locks, each round seeing what the earlier ones
// planned to take. Run again, the issue reads each planned record with its
// lock; where one no longer holds its planned quantity (another user took
// it meanwhile) nothing is taken and the question is put off once more, so
// that the screen is shown again. Without such a caller, or with no
// transaction open, the question is asked at once as before.
#pragma once

#include <functional>
#include <string>
#include <vector>

// How a caller that can run its document again lets the issue put its
// questions off (its own question list: oi_line_questions.h).
struct IssueQuestionTurns {
  // Whether a question met now is put off.
  bool (*put_off_now)();
  // The answer kept under the question's name; false when none was given.
  bool (*answer)(const std::string& name, int* answer);
  // Puts the question off: `ask` is run once the transaction is rolled back
  // and gives the answer, kept under the name.
  void (*put_off)(const std::string& name, std::function<int()> ask);
};

// Set by the caller for as long as it can run its document again (null:
// none can). The plans kept for the earlier caller are dropped.
void SetIssueQuestionTurns(const IssueQuestionTurns* turns);
