// Look-up windows and the check of retention codes, types and their
// nominal accounts.
#pragma once

// Look-ups over the codes (3 characters) and types (10); F9 copies the
// chosen one into the caller's text. -1.
int ret_code_browse(char* code);
int ret_type_browse(char* type);
// The posting-code look-up over the nominal ledger's complete, direct
// posting codes (suspended ones shown), under its code structure; F9
// copies the code (16 characters). Without the nominal ledger installed:
// the pop-up "invalid_nl_browse".
void ret_nominal_browse(char* account);
// -1 for a blank code or one on file; otherwise 0 after "invalid_ret_code".
int ret_code_check(const char* code);
