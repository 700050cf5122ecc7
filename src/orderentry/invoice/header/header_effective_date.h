// The effective date of an invoice-entry header: its short name, period and
// posting checks, the record of the last date used, and the document's
// exchange rate taken at that date.
#pragma once

#include "src/orderentry/invoice/invoice_document.h"
#include "src/orderentry/invoice/invoice_entry_run.h"

// Checks the transaction short name and the effective date of the header
// (a blank date becomes today unless "OPEFFDATE" is "BLANK"); fills and
// shows its period and four-digit year. Null when both are valid, else the
// field of form "main" to go back to, after the refusal was shown:
// "short_name" for a short name not in the transfer settings,
// "effective_date" for a date in no period, before the last one used (with
// DA0789 and the no-VPN option) or outside the posting periods allowed.
const char* effective_date_refusal(const invoice_entry_run& run, ophead_rec* header);

// Records the accepted effective date as the last one of invoices (with
// DA0789 and the no-VPN option).
void effective_date_record(const invoice_entry_run& run, const ophead_rec& header);

// The document currency from its customer. With at_effective_date and a
// foreign currency its rate is the one of the effective date's period
// (today when the date is blank; the ledger's period when the date lies in
// none); otherwise the currency's current rate. false, after "rate_missing",
// when there is no rate at the effective date.
bool document_currency_set(invoice_document* document, bool at_effective_date);

// A credit limit in the document currency at the document's rate: a local
// document, the special limits -1 and -2, and the ledger's own credit check
// ("SLCREDGEN", or DA0417 with DA0799) keep it as it is.
double credit_limit_in_document_currency(const invoice_document& document, double limit);
