// The payment letters' tables held open for a posting run.
#include "src/salesledger/journals/letter_close_tables.h"

#include "platform/globals/globals.h"
#include "src/salesledger/upper_calls.h"

// Holds both letter tables open for the object's lifetime. The constructor probes each handle and
// opens only a table whose probe answers below zero; the destructor closes only those, so a table
// the caller had open stays open.
letter_close_tables::letter_close_tables()
    : letters_opened_(salesledger_upper_calls().letters_handle(0, 0) < 0), audits_opened_(salesledger_upper_calls().letter_audit_handle(0, 0) < 0) {
  if (letters_opened_) salesledger_upper_calls().letters_handle(1, 1);
  if (audits_opened_) salesledger_upper_calls().letter_audit_handle(1, 1);
}

letter_close_tables::~letter_close_tables() {
  // Closing may change the shared error code, so the value from before is put back.
  const int kept = *Geterrcode();
  if (letters_opened_) salesledger_upper_calls().letters_handle(2, 0);
  if (audits_opened_) salesledger_upper_calls().letter_audit_handle(2, 0);
  *Geterrcode() = kept;
}

bool letter_close_tables::ok() const { return salesledger_upper_calls().letters_handle(0, 0) >= 0 && salesledger_upper_calls().letter_audit_handle(0, 0) >= 0; }
