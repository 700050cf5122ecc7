// Authorising held nominal journals: who may, the checks of the lines
// against the ledger as it stands, disputes, and the stamp of authorisation.
#pragma once

#include "src/pricing/nominal/nominal_coding.h"

// The result codes of an authorisation.
namespace authorise_result {
constexpr int authorised = 0, not_found = 1, not_awaiting = 2, not_allowed = 3, not_balanced = 4,
              lines_in_error = 5, invalid_code = 6, no_value = 24, disputed = 21, intercompany_failed = 22,
              unreadable = 99;
}

// -1 when the journal names an authoriser and is not yet authorised, else 0.
int nl_journal_awaiting_authorisation(const char* journal);

// -1 when the user may authorise a journal of the value that requires the
// authoriser: a row not expired, the value within the limit (-1 none), and
// the user the required authoriser, a manager up its chain, or any user when
// the required authoriser has no row. A chain that loops ends refused.
int nl_may_authorise(const char* user, const char* required, double value);

// Checks the journal's lines: 0, 5 a line flagged in error, and in mode 'A'
// further 6 a nominal code that fails validation, 7/8 a project missing or
// not accessible, 9/10 the same for an expense code, 11 a cost centre
// missing, 12 no rate for a line currency; 99 when the journal cannot be
// read ("not_found"). Mode 'E' checks the error flags only.
int nl_check_journal_lines(const char* journal, nl_coding* context, char mode);
// The checks of one line of the journal's first page (and 13 when its
// project and expense code do not map to its nominal code).
int nl_check_journal_line(const char* journal, nl_coding* context, int line);

// The text of a result code (message of its key), "" for 0.
const char* nl_authorise_reason_text(int code);

// Authorises the journal for the user: the result code (see the table of
// authorise_result and nl_authorise_reason_text). A refusal from the
// authority check on shows "cannot_auth" and its reason. The journal row
// stays locked from its first read to the final rewrite. An inter-company
// journal (a target company set with "IE_INSTAL" "YES") gets its control
// lines first (refused with 22 when they cannot be made).
int nl_authorise_journal(const char* user, const char* journal, nl_coding* context);

// Authorises the journal with the codes of the current company and prints
// the outcome on the system log (form "auth_log"): -1 when authorised or
// not awaiting authorisation, else 0.
int nl_authorise_with_log(const char* user, const char* journal);
