// The vote-ledger posting routine: which ledger a posting file goes to, and
// the message context of the run.
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/core/run/appstate.h"
#include "platform/core/run/paths.h"
#include "src/nominal/posting/nl_posting.h"
#include "src/nominal/vote/vote_ledger.h"
#include "src/nominal/vote/vote_messages.h"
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
  const int result =
      nl_vote_posting_routine(file_name, journal_number ? journal_number : "", choice.vote_ledger ? "V" : "");
  restapp(saved);
  return result;
}

vl_hand_over_result vl_hand_over(const std::string& file_name) {
  namespace fs = std::filesystem;
  const fs::path file = rmc(file_name.c_str());
  const fs::path copy = file.string() + "k";
  std::error_code error;
  fs::copy_file(file, copy, fs::copy_options::overwrite_existing, error);
  const bool refused = vl_posting_routine(file_name.c_str(), "", "V") != 0;
  if (!refused) {
    fs::remove(copy, error);
    return vl_hand_over_result::posted;
  }
  if (fs::exists(file)) {
    fs::remove(file, error);
    fs::remove(copy, error);
    return vl_hand_over_result::refused;
  }
  // Whether the routine made a held journal of it cannot be told here: the
  // lines are kept for the operator to check.
  fs::rename(copy, file, error);
  vl_message("vote_file_kept", file_name.c_str());
  return vl_hand_over_result::held;
}
