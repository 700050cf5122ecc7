// Short codes of nlcode.m: a code of at most 10 characters that stands for
// a spread of a posting over up to ten real codes by percentages, over one
// or more rows in key order.
#pragma once

#include <string>
#include <vector>

#include "src/nominal/nominal_rows.h"
#include "src/nominal/posting/intercompany_lines.h"

struct short_code_target {
  std::string code;   // without trailing blanks
  double percentage;  // of the posting
};

// The targets of the short code in the order of its rows and slots: 1 when
// the code is a short code, 0 when it is not, -1 when nlcode.m cannot be
// read.
int short_code_targets(int short_codes_handle, const std::string& code, std::vector<short_code_target>& targets);

// The first row of the short code (its description): 1 read, 0 when the
// code is no short code, -1 when nlcode.m cannot be read.
int short_code_read(int short_codes_handle, const std::string& code, nlcode_rec* row);

// Replaces the line at the position by one line per target, in place: each
// takes the target's percentage of the base and currency amounts, the last
// one what remains of them, so the lines always add up to the line; the
// account-currency amount becomes 0 (to be computed again). The position is
// left on the first new line. 1 when expanded, 0 when the line's code is no
// short code, -1 when nlcode.m cannot be read.
int short_code_expand(intercompany_lines& lines, intercompany_lines::iterator& position, int short_codes_handle);
