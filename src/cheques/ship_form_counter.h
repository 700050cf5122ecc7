// The ship-form counter of a ship department: system record "LASTSHFM" +
// department, the last pre-numbered ship form used ("%010.0f").
#pragma once

// Sets the department's counter to the number text. While another user
// holds the record "system_key_locked" is shown and it is read again; a
// missing record shows "system_key_missing" and nothing is set. True when
// stored.
bool ship_form_counter_set(const char* department, const char* number);
