// The operator's reason for a recorded change of an order-header column.
#pragma once

struct AuditColumnEntry;
struct opaudr_rec;
struct opaud_rec;

// Shows the audit row (table, order and sequence, event, column, the new
// value and, for an amendment, the old one) on the form
// "audit_reason_input" (of application "op", program "audit_reason" when the
// caller's own files lack it) and takes the reason code of the entry's
// reason type with two lines of notes into the reason row. F2 looks the code
// up; F9 accepts a code the reason type allows; F1 cannot abandon.
void AskAuditReason(const AuditColumnEntry* entry, opaudr_rec* reason, const opaud_rec* audit_row,
                    const void* old_value, const void* new_value);
