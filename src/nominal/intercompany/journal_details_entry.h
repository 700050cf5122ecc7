// The inter-company details of a journal: the dialogue on form "ie_details"
// and the validation that the dialogue and batch runs share.
#pragma once

#include "src/nominal/journals/journal_extension.h"

// Lets the operator give the journal its inter-company details on copies of
// the page row and extension record, handed back only on F9 with valid
// details (the journal description then names the target and source
// companies, also on field "journal_desc" of the caller's form). 1
// accepted, 0 abandoned or when the form cannot be opened (the status code
// then says why). The caller's form is made current again afterwards.
int ie_details_entry(const char* caller_form, const char* journal, nljrn_rec* page, nljrn_ext_rec* ext);

// Puts the details on form "ie_details".
void ie_details_show(const nljrn_ext_rec& ext);

// Checks the details and fills in what follows from them (a default source
// company, the route's mappings, the account type): 1 valid, 0 not. With
// batch 1 each failure is a log line; with 0 a pop-up, and the entry puts
// the cursor back on the field that failed.
int ie_details_validate(nljrn_rec* page, nljrn_ext_rec* ext, int batch);
