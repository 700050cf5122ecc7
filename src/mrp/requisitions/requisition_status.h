// The checks of purchase requisition fields: the status digits "0" to "5"
// and their changes under the authority level ("POJUMPAUTH") and a rule
// set, and the purchasing user's authorisation limit.
#pragma once

// True for one of "012345".
bool preq_status_valid(char status);
// The next status after the status under the rule set (0 to 3) at the
// authority level: a digit, or 0 when there is none, the character is not a
// status, or the rule set is outside 0 to 3.
char preq_status_rule(char status, int rule_set);
// 1 when the change from the old status to the new is allowed, else 0.
int preq_status_allowed(char new_status, char old_status, int rule_set);
// The authority level, read once a run: 0, 3, 4 or 5; a missing key, a
// value not starting with one of those digits, or a number outside them
// (such as "45") gives 0.
int po_jump_authority();
// True when the text starts with one of "0345".
bool po_jump_level_valid(const char* text);
// True when the user's row exists and the amount is not above its limit.
bool po_user_limit_ok(const char* user, double amount);
// -1 when the user's row exists and its limit is exactly -1 (no limit), else 0.
int po_user_unlimited(const char* user);
// 1 for ' ', 'N' and 'P', else 0.
int preq_is_blank_n_p(char letter);
