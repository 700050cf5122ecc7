// The ledger a vote-ledger posting goes to.
#pragma once

#include <string>

// "VOTE" set and option "V": the vote ledger ("VLFILESDD"'s company), else
// the current company's nominal ledger. The module of the run's messages:
// "vl" only for the vote ledger with "VOTE" beginning with "Y".
struct vl_ledger_choice {
  bool vote_ledger = false;
  const char* module = "nl";
};
vl_ledger_choice vl_choose_ledger(const char* option);

// What became of a posting file handed to the vote-ledger posting routine.
enum class vl_hand_over_result {
  posted,    // in the ledger
  refused,   // refused before anything was read: the caller takes its changes back
  held,      // refused and taken away by the routine (a held journal, as a
             // refused file becomes): the caller's changes stand; a copy of
             // the file is kept under its name and the operator told
};
// Posts the file with vl_posting_routine(file, "", "V").
vl_hand_over_result vl_hand_over(const std::string& file_name);
