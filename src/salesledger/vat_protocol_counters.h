// The VAT protocol counters: system keys of a ledger and a letter
// ("SLLASTVPI") holding the last protocol number given, six digits.
#pragma once

// Advances every counter of the ledger's letter set under its lock: with
// "VATPROTSAM" "YES" one counter a ledger ("I" for "SL" and "PL", else "R");
// otherwise the first letter of the letter text, or, when it is empty, "I"
// and "C" ("SL", "PL") or "P" and "R" (other ledgers). The number of the
// last counter goes into out (7 bytes); a number of 999999 or more is
// followed by 000001. A missing counter: missing_mode 1 ends the run, -1
// shows "system_key_missing", other values are silent. -1 when every
// counter was found, else 0.
int vat_protocol_next(char* out, const char* ledger, const char* letters, int missing_mode);
