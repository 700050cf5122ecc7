// The turns through which an issue puts its questions off, and the plans
// of the batch selection screen kept for the issue run again.
#include "src/stock/queues/issues/issue_questions.h"

#include <map>
#include <utility>

#include "platform/core/storage/dbi.h"
#include "src/stock/queues/issues/issue_plan.h"

namespace {

// One instance serves the whole process. The two counters only grow, while the turns and the plans
// belong to the current caller.
struct issue_questions {
  const IssueQuestionTurns* turns = nullptr;
  std::map<int, IssuePlan> plans;
  int last = 0;
  int put_off = 0;
};

issue_questions& questions() {
  static issue_questions kept;
  return kept;
}

}  // namespace

// The numbering is not started again with the new caller, so a number kept from the earlier one
// finds no plan instead of a later one.
void SetIssueQuestionTurns(const IssueQuestionTurns* turns) {
  questions().turns = turns;
  questions().plans.clear();
}

bool IssueQuestionPutOffNow() {
  const IssueQuestionTurns* turns = questions().turns;
  return turns && dbi_in_transaction() && turns->put_off_now();
}

bool IssueQuestionAnswer(const std::string& name, int* answer) {
  const IssueQuestionTurns* turns = questions().turns;
  return turns && turns->answer(name, answer);
}

// Without turns the question is dropped and the count stays, so a count that has grown shows that
// a question was really handed over.
void IssueQuestionPutOff(const std::string& name, std::function<int()> ask) {
  if (const IssueQuestionTurns* turns = questions().turns) {
    turns->put_off(name, std::move(ask));
    ++questions().put_off;
  }
}

int IssueQuestionsPutOff() { return questions().put_off; }

// Numbers start at 1, so 0 never names a plan.
int KeepIssuePlan(IssuePlan plan) {
  issue_questions& kept = questions();
  kept.plans[++kept.last] = std::move(plan);
  return kept.last;
}

// The pointer leads into the map: adding further plans leaves it valid, the clearing in
// SetIssueQuestionTurns does not.
const IssuePlan* KeptIssuePlan(int number) {
  const auto found = questions().plans.find(number);
  return found == questions().plans.end() ? nullptr : &found->second;
}
