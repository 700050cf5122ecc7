// Unit definitions: the default unit, whether a unit or a conversion is on
// file, a unit's description, and two small run-wide values of the unit
// programs (a kept mode and a sequence counter).
#pragma once

// The first 6 characters of system key "STUNITDEF" (blank when missing),
// read once a run, copied into unit (7 bytes).
void default_unit(char* unit);

// 1 when the flag is 0 or the unit is in the unit table, else 0.
int unit_exists(int use, const char* unit);

// 1 when the units are equal or the general conversion row exists.
int unit_conversion_exists(const char* from, const char* to, const char* kind);

// The unit's description (10 characters), or blank when the flag is 0 or
// the unit is not on file. The text lives until the next call.
const char* unit_description_text(int use, const char* unit);

// Stores the value when the flag is non-zero; returns the stored value.
int kept_mode(int set, int value);

// A counter as text "%ld": 1 after a restart, else the next value, wrapping
// from the largest 32-bit integer to 1.
const char* sequence_text(int restart);
