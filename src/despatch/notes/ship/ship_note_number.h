// Ship-note numbers: one series per ship department, kept in the system
// record "LASTSHNO" + department as "%010.0f".
#pragma once

// Highest ship-note number; it is followed by 1.
inline constexpr double ship_note_number_max = 9999999999.0;

// Gives the department's next ship-note number into destination (at least
// 11 bytes) and advances the series. While another user holds the record
// "ship_key_locked" is shown and it is read again; a missing record shows
// "ship_key_missing". On failure the destination is left as it was.
// 1 when a number was given; 0 when the department has no series; -1 when
// the series could not be had (held past the run's bound, unreadable) or
// not advanced.
int next_ship_note_no(char* destination, const char* department);
