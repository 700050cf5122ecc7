// The entry of the note of a journal or of a journal line.
#pragma once

// Edits (mode 1) or shows (any other mode) the note row of the key text:
// key 1 in full (46 characters), or for key number 2 text that starts with
// key 2. A new line note starts from the journal's own note. F9 stores the
// note, F5 (after confirmation) deletes it, or only its text while the row
// holds an open dispute. 1 when the operator accepted (F9, or F5 keeping a
// dispute), else 0; a note that cannot be stored is said and gives 0.
int journal_text_entry(const char* key_text, int key_number, int mode);
