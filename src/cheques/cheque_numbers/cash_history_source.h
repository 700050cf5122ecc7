// What the cash-book batch posting knows of a transaction beyond its row, for
// its history.
#pragma once

struct cbtranh_xstruct;

struct cash_history_source {
  const char* bank;   // the bank account
  const char* batch;  // the cash-book batch, its document and payee
  const char* document_reference;
  const char* payee;
  char type;  // the document's payment type, or "B"/"R" for receipts
  const char* receipt_type;
  const cbtranh_xstruct* methods;  // the payment-method block, or null
};
