// The vote-ledger period of a date, by the vote-ledger company's calendar.
#pragma once

#include <string>
#include <vector>

struct vl_vote_period {
  int period = 0;    // 0: none found
  std::string year;  // "LY" last year, "NY" next year, "" the current year
};

// The period of the day number among the start dates of periods 1 to L + 1
// (starts[n], "dd/mm/yy", empty when unknown; starts[0] unused), where
// period L + 1 begins the next year.
vl_vote_period vl_period_of(long day, const std::vector<std::string>& starts);
// The start dates of the vote-ledger company's periods 1 to "LASTPERIOD"
// + 1: from the period calendar when the period handling is on, else its
// keys "PERDATE%02d".
std::vector<std::string> vl_period_starts(int vote_sysdir);
// Creates the vote ledger's period table ("nlprAt" in "VLFILESDD") when it
// is missing; false when it cannot be made.
bool vl_period_table_ensure(const std::string& vote_directory);
