// Moving and copying the codings of a purchase line to another line, and
// keeping a copy of a line's codings in memory to put back later.
#pragma once

// Moves the line's codings (with their extension, legal-paper and project
// rows) to the new reference under their sequence numbers; codings of the
// new reference after the last one moved are deleted.
void po_nl_codes_move(const char* old_reference, const char* new_reference, char type);
// Copies the codings of one line to another, numbered from 000000: their
// extension (both VAT amounts cleared when an order's codings go to an
// invoice with DA0370 and DA0361), legal-paper record and project row (with
// the current commitment period).
void po_nl_codes_copy(char from_type, const char* from_reference, char to_type, const char* to_reference);

// Keeps a copy of the line's coding rows (base rows only) in memory.
void po_nl_codes_save(const char* reference, char type);
// Deletes the line's codings with their legal-paper records and writes the
// kept rows of the line back in key order; nothing when nothing is kept.
void po_nl_codes_restore(const char* reference, char type);
// Frees the kept copy.
void po_nl_codes_forget();
