// The instalments of a document entered page by page in the open
// payment-details form.
#pragma once

// Loads the document's instalments, takes them page by page until F1 or an
// accepted F9, stores them on F9. The key that ended it. The required number
// of instalments is that of the payment method (0: any number).
int GetPaymentTerms(const char* document, bool consolidation_warning, int required);
