// Small run-wide utilities: hierarchy tests, the segment lengths of the
// nominal code structures, two date text conversions and three run values.
#pragma once

// -1 when the target code is reached from code by following parent codes
// upward in a hierarchy table (42-byte rows: parent code, code, rest; key 2
// the code) open on handle, else 0. Callers pass the code itself as start,
// so a walk that comes back to it ends.
int IsInHierarchy(const char* start, const char* code, const char* target, int handle);

// The length of segment 0 to 4 of the structure in "NLACSTR", "NLCCSTR" or
// "NLCODESTR"; each is read and parsed at its first call and kept for the
// run. 0 for an index outside 0 to 4.
int NLAccountSegment(int index);
int NLCostCentreSegment(int index);
int NLCodeSegment(int index);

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
