// Sequence numbers of the order-header audit rows.
#pragma once

// Writes the next 12-character audit sequence number into a 13-byte buffer;
// true (1) on success. Without the system key "CEAUSEQNO", or with it
// holding "SEQNO", the number is the core library's; otherwise the key's
// value goes up by one ("%d", the number right-aligned in 12 characters),
// taken under the row's lock and committed at once in a discrete
// transaction of its own, whatever transaction the caller has open. An
// empty value takes its first number from the core library.
int NextAuditSequence(char* buffer13);
