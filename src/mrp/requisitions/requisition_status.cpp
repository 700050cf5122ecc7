// Requisition status rules and the purchasing user's limit.
#include "src/mrp/requisitions/requisition_status.h"

#include <cstdlib>
#include <cstring>

#include "platform/core/run/sysrec.h"
#include "src/purchasing/lookups/po_user.h"

namespace {

// The next status after "0" ... "5" for each rule set and authority level
// (0, 3, 4, 5); '-' none.
constexpr const char* kStatusRules[4][4] = {
    {"123455", "2-3455", "2-4-55", "2-5--5"},
    {"133455", "3-3455", "4-4-55", "5-5--5"},
    {"13-345", "2--34-", "2---45", "2----5"},
    {"13-345", "3--34-", "4---45", "5----5"},
};

// Gives the column of kStatusRules for the level; a level without a column of its own uses that of
// level 0.
int status_level_index(int level) {
  switch (level) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    default: return 0;
  }
}

// -1 until po_jump_authority has read the setting.
int authority_level = -1;

}  // namespace

// The terminator is tested first because strchr would find it at the end of the list.
bool preq_status_valid(char status) { return status != '\0' && std::strchr("012345", status) != nullptr; }

char preq_status_rule(char status, int rule_set) {
  if (!preq_status_valid(status) || rule_set < 0 || rule_set > 3) return 0;
  // The status digit is the position in the string. In rule set 0 at level 3 the string is
  // "2-3455", so "2" leads to "3", while "1" meets "-" and has no next status.
  const char next = kStatusRules[rule_set][status_level_index(po_jump_authority())][status - '0'];
  return next == '-' ? 0 : next;
}

int preq_status_allowed(char new_status, char old_status, int rule_set) {
  if (new_status == old_status) return 1;
  // Going back is allowed only over a single step of the rules. In rule set 0 at level 0, "2" may
  // return to "1" because "1" leads to "2", but "3" may not.
  if (new_status < old_status) return preq_status_rule(new_status, rule_set) == old_status ? 1 : 0;
  // No change may lead to "5"; a status that is "5" already passes as unchanged above.
  if (new_status == '5') return 0;
  const char next = preq_status_rule(old_status, rule_set);
  // Going forward may skip steps: where "1" leads to "2", a change from "1" to "4" is allowed as
  // well.
  return next != 0 && new_status >= next ? 1 : 0;
}

int po_jump_authority() {
  if (authority_level >= 0) return authority_level;
  char row[96] = {};
  int status = 0;
  syskey("POJUMPAUTH", syskey_read | syskey_quiet, row, &status);
  // Set before the value is examined, so a missing or bad setting is remembered as 0 and not read
  // again.
  authority_level = 0;
  if (status >= 0 && po_jump_level_valid(row + 12)) {
    const int level = std::atoi(row + 12);
    // The first character alone is not enough: "45" passes the test above but is no level, so it
    // leaves 0.
    if (level == 0 || level == 3 || level == 4 || level == 5) authority_level = level;
  }
  return authority_level;
}

bool po_jump_level_valid(const char* text) { return text && text[0] != '\0' && std::strchr("0345", text[0]); }

bool po_user_limit_ok(const char* user, double amount) {
  // A limit of -1 is compared as a plain number here; callers that honour "no limit" must ask
  // po_user_unlimited.
  pouser_rec row{};
  return read_po_user(user, &row) && amount <= row.authority_amount;
}

int po_user_unlimited(const char* user) {
  pouser_rec row{};
  return read_po_user(user, &row) && row.authority_amount == -1 ? -1 : 0;
}

int preq_is_blank_n_p(char letter) { return letter == ' ' || letter == 'N' || letter == 'P' ? 1 : 0; }
