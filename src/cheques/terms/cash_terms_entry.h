// The instalments of a document entered page by page in the open form
// "pay_dets_417" (cash-management tables).
#pragma once

// Loads the document's instalments, takes them five a page until F1 or an
// accepted F9, stores them on F9. The key that ended it. The required
// number and the due-date kind are those of the payment category.
int GetCashPaymentTerms(const char* document, bool consolidation_warning, int required, char category_kind);
