// Small run-wide utilities: hierarchy tests, the segment lengths of the code
// structures, a path's closing slash, two date text conversions, the results
// form, three run values and the new-record message switch.
#pragma once

// -1 when the target code is reached from code by following parent codes
// upward in a hierarchy table (hier_row, src/datafile/hierarchy_row.h; key 2
// the code) open on handle, else 0. Callers pass the code itself as start,
// so a walk that comes back to it ends. A 0 after a read of the table failed
// (the walk may have missed the way up) leaves that read's status in the
// status code, for callers to tell it from "not below".
int IsInHierarchy(const char* start, const char* code, const char* target, int handle);

// The length of segment 0 to 4 of the structure in "NLACSTR", "NLCCSTR" or
// "NLCODESTR"; each is read and parsed at its first call and kept for the
// run. 0 for an index outside 0 to 4.
int NLAccountSegment(int index);
int NLCostCentreSegment(int index);
int NLCodeSegment(int index);

// Appends "/" to a path that is not empty and does not end in "/"; the
// buffer must have room for one more character.
void AddPathSlash(char* path);

// yymmdd to dd/mm/yy and back, in run-wide buffers valid until the next call.
const char* YymmddToDate(const char* yymmdd);
const char* DateToYymmdd(const char* ddmmyy);

// Three independent run-wide integers.
void SetRunValue1(int value);
int RunValue1();
void SetRunValue2(int value);
int RunValue2();
// Action 4 sets the third value; any other action reads it. The value.
int RunValue3Access(int action, int value);
void SetRunValue3(int value);
int RunValue3();

// Shows the form "results": fill binds its fields (counting them in *count)
// from the value; the form stays until the operator presses F1.
void ShowResults(void* value, void (*fill)(int* count, void* value));

// Stores value in *flag; a value of -1 switches the new-record message on
// (new_record_message), any other value switches it off (new_record_popup),
// each only when the switch changes.
void SetNewRecordFlag(int* flag, int value);
// 1 while the new-record message is switched on.
int NewRecordMessageOn();
