// Numbering nominal journals from the company-wide counter "NLLASTJRN".
#pragma once

// Takes the next free journal number into number (11 bytes): nine digits
// with leading zeros and a blank, after 999999999 starting again at 1,
// skipping numbers that have a row in the journal table on the handle or in
// the register. Stores it in "NLLASTJRN" and registers it with status "G"
// (generated flag set) or "U". Works on the target company's files when one
// is held. -1 when a number was taken; 0 when the counter is missing (pop-up
// "key_not_found") or stays held by another user, or when the counter or the
// register cannot be written (pop-ups "counter_not_written",
// "journal_not_registered"), or when the register is there but cannot be
// opened ("register_not_opened").
int nl_next_journal_number(char* number, int journal_handle, int generated);

// The next free journal number into the buffer (11 bytes): 0 when one was
// assigned, -1 when not (the counter "NLLASTJRN" missing).
int nljrn_next_number(char* number, int journal_handle);
