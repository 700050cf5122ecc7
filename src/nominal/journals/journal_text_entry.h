// The entry of the note and of the dispute of a journal or a journal line.
#pragma once

// Edits (mode 1) or shows (any other mode) the note row of the key text:
// key 1 in full (46 characters), or for key number 2 text that starts with
// key 2. A new line note starts from the journal's own note. F9 stores the
// note, F5 (after confirmation) deletes it, or only its text while the row
// holds an open dispute. 1 when the operator accepted (F9, or F5 keeping a
// dispute), else 0; a note that cannot be stored is said and gives 0.
int journal_text_entry(const char* key_text, int key_number, int mode);
// Edits (mode 1) or shows the dispute of the row of the key text under the
// application and program given: a reason of narrative class "065" (F2
// picks one; F9 takes only a known one), the date and time it was raised
// (today and now for a new dispute) and five comment lines. F5 (after
// confirmation) clears the dispute, deleting the row when it holds no text.
// 1 when accepted (F9, or F5 keeping the text), else 0.
int journal_dispute_entry(const char* key_text, int key_number, const char* application, const char* program,
                          int mode);
