// Values, percentages and posting codes on the coding screen's rows.
#include "src/purchasing/coding/coding_row_arithmetic.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/globals/status.h"
#include "platform/core/values/numbers.h"
#include "src/datafile/access/row_access.h"
#include "src/nominal/nominal_rows.h"
#include "src/purchasing/coding/coding_context.h"

namespace {

// Takes the decimals from the screen layout at each call, so the layout must be set for the line
// before any arithmetic on its rows.
double rounded(double value) { return vemoround(value, po_nl_screen_of_run().decimals, 0); }

// The first posting-code row of the code: the rows of a code are keyed by
// its 10 characters and a line number from 1, so the read starts before
// line 1. Status as the table's.
int first_posting_row(int handle, const char* code, nlcode_rec* row) {
  char key[121];
  // The code is padded to 10 characters and the line number to 4, so "CLEAN" is followed by five
  // blanks and then "   0".
  std::snprintf(key, sizeof key, "%-10.10s%4d", code, 0);
  const int status = ARead(handle, readmode::exact, key, 1, 0, row, sizeof *row);
  if (status != dbstatus::missing) return status;
  // This may land on a row of another code, so callers must test same_code as well as the status.
  return ARead(handle, readmode::next, key, 1, 0, row, sizeof *row);
}

// Both sides are compared at the full padded width, so "AB" does not match a row of "ABC".
bool same_code(const nlcode_rec& row, const char* code) {
  char short_code[11];
  std::snprintf(short_code, sizeof short_code, "%-10.10s", code);
  return std::strncmp(row.key, short_code, 10) == 0;
}

struct PostingShare {
  std::string account;
  double percentage;
};

// The accounts of the posting code in line order; none when it is no
// posting code.
std::vector<PostingShare> posting_shares(const char* code) {
  std::vector<PostingShare> shares;
  const int handle = po_nl_context_of_run().codes.posting_code_handle;
  if (handle < 0 || code[0] == '\0') return shares;
  nlcode_rec row{};
  char key[121];
  // The reads go on in key order until one fails or the next code begins.
  for (int status = first_posting_row(handle, code, &row); status >= 0 && same_code(row, code);
       status = ARead(handle, readmode::next, key, 1, 0, &row, sizeof row)) {
    for (int n = 0; n < 10; ++n) {
      char account[17];
      std::snprintf(account, sizeof account, "%.16s", row.codes[n]);
      // Blank slots are skipped and the scan goes on, so an account after a gap still counts.
      if (account[0] != '\0' && account[0] != ' ') shares.push_back({account, row.percentages[n]});
    }
  }
  return shares;
}

constexpr const char* no_memory = "Memory allocation failed";

}  // namespace

void po_nl_rows_convert(po_nl_row* head, int calc_type, double line_value) {
  if (line_value == 0) return;
  const double whole = calc_type == po_nl_by_percent ? 100 : line_value;
  double sum = 0;
  po_nl_row* last = nullptr;
  for (po_nl_row* node = head; node && node->nominal_code[0] != '\0'; node = node->next) {
    // With a line value of 120, a value of 30 becomes 25 percent, and 25 percent becomes 30 again.
    if (node->value > 0)
      node->value = rounded(calc_type == po_nl_by_percent ? node->value / line_value * 100
                                                           : node->value * line_value / 100);
    sum += node->value;
    last = node;
  }
  // Sum already holds the last row's value, so adding whole - sum replaces its share by the
  // remainder. Three values of 1 in a line of 3 become 33.33 each, 99.99 together, and the last is
  // raised to 33.34.
  if (last && rounded(sum) != whole) last->value = rounded(last->value + whole - sum);
}

bool po_is_posting_code(const po_nl_row* node) {
  const int handle = po_nl_context_of_run().codes.posting_code_handle;
  if (handle < 0 || node->nominal_code[0] == '\0') return false;
  nlcode_rec row{};
  return first_posting_row(handle, node->nominal_code, &row) >= 0 && same_code(row, node->nominal_code);
}

int po_posting_code_expand(po_nl_row* node) {
  const std::vector<PostingShare> shares = posting_shares(node->nominal_code);
  if (shares.empty()) return 1;
  // Kept before the loop, because the first share overwrites the value of this same node.
  const double whole = node->value;
  double sum = 0;
  po_nl_row* at = node;
  for (std::size_t n = 0; n < shares.size(); ++n) {
    if (n > 0) {
      // Reusing a blank row and pushing coded rows down keeps the accounts together and loses no
      // existing coding.
      if (!at->next)
        at = po_nl_row_append(at, no_memory);
      else if (at->next->nominal_code[0] != '\0')
        at = po_nl_row_insert_before(at->next, no_memory);
      else
        at = at->next;
    }
    std::snprintf(at->nominal_code, sizeof at->nominal_code, "%s", shares[n].account.c_str());
    // With two decimals, 10.00 split 33.33, 33.33 and 33.34 percent gives 3.33 three times; the
    // correction after the loop makes the last 3.34.
    at->value = rounded(whole * shares[n].percentage / 100);
    sum += at->value;
  }
  at->value = rounded(at->value + whole - sum);
  return 1;
}
