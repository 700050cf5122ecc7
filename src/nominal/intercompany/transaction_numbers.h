// The numbers of inter-company transactions and of their line rows.
#pragma once

// -1 and a new transaction number of 10 characters in out (11 bytes) from
// "IESEQNUM", its trailing blanks removed and zeros put before a shorter
// one; 0 when the counter gives none or one longer than 10 characters.
int ie_next_trans_seqno(char* out);

// The line key of the transaction's next line row: the transaction number
// in 10 characters and a ten-digit counter that starts at 1 for each new
// transaction number and otherwise goes up by one. The key lives until the
// next call.
const char* ie_next_line_key(const char* transaction);

// Forgets the transaction of the last line key, so that the next key of
// any transaction counts from 1 (a transaction written again under the same
// number after a failed attempt starts afresh).
void ie_line_keys_restart();
