// The postings of one detail line, shared by the reading phase and the
// rounding steps of the nominal posting routine.
#pragma once

#include <string>

#include "src/nominal/posting/posting_file.h"
#include "src/nominal/posting/posting_run.h"

// A line with its conversions: the values the postings of the line share.
struct line_context {
  nl_posting_line line;
  nl_posting_follow_up follow_up;
  std::string period;      // blank: "NLPERIOD"
  std::string rate_year;   // the year of the period's rate
  int currency_decimals = 2;
};

// One posting of a line on a code: checked and written to the work table,
// or added to the work row of its work key when the header consolidates.
void post_code(nl_posting_run& run, const line_context& c, const std::string& target, const posting_amounts& a);
