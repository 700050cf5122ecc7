// The vote-ledger posting routine: which ledger a posting file goes to, and
// the message context of the run.
#include <cstdlib>

#include "platform/core/run/appstate.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_posting_routine.h"

vl_ledger_choice vl_choose_ledger(const char* option) {
  const char* vote = std::getenv("VOTE");
  const bool asks_vote = option && option[0] == 'V';
  vl_ledger_choice choice;
  choice.vote_ledger = vote != nullptr && asks_vote;
  choice.module = choice.vote_ledger && vote[0] == 'Y' ? "vl" : "nl";
  return choice;
}

int vl_posting_routine(const char* file_name, const char* journal_number, const char* option) {
  const vl_ledger_choice choice = vl_choose_ledger(option);
  char saved[APPSTATE_SIZE] = {};
  saveapp(saved);
  setapp(choice.module, "posting_routine", 10);
  const int result = nl_posting_routine(file_name, journal_number ? journal_number : "", choice.vote_ledger ? "V" : "");
  restapp(saved);
  return result;
}
