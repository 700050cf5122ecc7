// The ledger a vote-ledger posting goes to.
#pragma once

// "VOTE" set and option "V": the vote ledger ("VLFILESDD"'s company), else
// the current company's nominal ledger. The module of the run's messages:
// "vl" only for the vote ledger with "VOTE" beginning with "Y".
struct vl_ledger_choice {
  bool vote_ledger = false;
  const char* module = "nl";
};
vl_ledger_choice vl_choose_ledger(const char* option);
