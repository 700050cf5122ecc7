// A journal's authoriser and its project and posting defaults: the
// dialogue on form "pr_defaults" and its validation.
#pragma once

#include "src/nominal/journals/journal_extension.h"

struct nl_coding;

// Edits the extension record in place: the authoriser (feature DA0594;
// proposed for a journal not yet authorised), the default project, expense
// code and posting code and the target company's project (enhanced
// inter-company form). F8 takes back the authorisation of an authorised
// journal when the user may authorise it. Mode -1 (a new journal) starts the
// defaults from the form's initial values. 0 when the operator pressed F1,
// else 1 (F9 with valid defaults). The context gives the nominal master.
int ie_defaults_entry(const char* caller_form, nljrn_rec* page, nljrn_ext_rec* ext, nl_coding* context,
                      const char* user, int mode);

// Puts the defaults and their descriptions on form "pr_defaults".
void ie_defaults_show(const nljrn_ext_rec& ext, nl_coding* context);

// Checks every default (a pop-up for each failure, a code not on file
// cleared): 1 valid, 0 not.
int ie_defaults_validate(nljrn_rec* page, nljrn_ext_rec* ext, nl_coding* context);

// The larger of a journal's debit and credit totals (page 0).
double ie_journal_value(const nljrn_rec& page);
