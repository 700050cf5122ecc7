// The order load: creates sales orders ("O") or invoices ("I") from the
// lines of an order work file, then ends the run.
#pragma once

// Mode "O" loads orders, "I" invoices and credit notes; any other mode shows
// "Invalid parameter (must be I or O)." and ends the run before anything is
// opened. The run always ends here through finish(0), after the work file has
// been loaded and removed.
[[noreturn]] void order_load(const char* mode, const char* work_file_name);

// True for a mode whose first character is "O" or "I".
bool order_load_mode_valid(const char* mode);
