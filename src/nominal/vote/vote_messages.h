// The vote ledger's messages: a pop-up at a terminal, a system-log entry in
// a run without operator (which never waits on a pop-up).
#pragma once

// The message, filled with the texts (up to two).
void vl_message(const char* key, const char* a = nullptr, const char* b = nullptr);
// The progress box of a posting, shown only at a terminal.
void vl_progress(const char* key);
void vl_progress_end();
