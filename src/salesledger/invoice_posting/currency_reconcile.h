// Bringing the base-currency entries of a foreign invoice into line with
// the conversion of its currency amounts.
#pragma once

struct currency_conversion;

// The difference between the converted currency total and the sum of the
// rounded base amounts goes to the largest goods entry (else the largest
// entry), and every row takes the converted total. 1 when rows were
// changed, 0 when they agreed or the invoice has no rows, -1 when storage
// refused a read or a rewrite (a row another user holds included), the
// caller then failing its document. handle -1: the table directory's slinv.m.
int reconcile_invoice_totals(int handle, currency_conversion* conversion, const char* batch, const char* customer,
                             const char* document, bool popup, bool log);
