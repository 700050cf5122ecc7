// Small services of the nominal posting routine that other routines use
// too: the vote-ledger company's system-key table and the link of a journal
// line's note to its posted transaction.
#pragma once

#include <string>

// Opens the system-key table of the vote-ledger company (the table "sysdirm"
// in the directory the current company's "VLFILESDD" names) in the mode;
// company receives the current company's "VLCOMPANY" ("" when missing).
// The handle, negative when the table cannot be opened.
int vl_company_sysdir(int mode, std::string& company);

// Writes "NL001 " with the reference and the sequence number into the link
// key of the note row (cegtext.m) with the text key, waiting while another
// user holds the row. The status of the last step: 0 or more when linked,
// -2 when there is no such note.
int journal_text_link(const std::string& text_key, const std::string& reference, const std::string& sequence);
