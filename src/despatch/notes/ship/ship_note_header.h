// The order header of a ship note's first printing: its ship-note number
// and printed flag.
#pragma once

struct ophead_rec;
struct opheadl_rec;

// For a header read with its lock (its image kept for the audit in slot 0):
// when it has no ship-note number yet, gives it the department's next one,
// flags it printed ("P", also when the department has no series), rewrites it
// and its legal-paper header row (when given) and audits the change. A
// header that already has a number is left as it is. True when the header
// (and its legal-paper row) was rewritten; false also when either rewrite
// failed or the department's series could not be had (the header is then
// not flagged).
bool ship_note_header_update(int head_handle, ophead_rec* header, opheadl_rec* legal_header, const char* department);
