// Key functions and column copiers of the audit tables in row-key mode:
// direction 'O' builds the stored row from the record, 'I' fills the record
// from the stored row.
#pragma once

// Audit key tables ceaukon.m .. ceaukei.m (one to eight key parts): the
// 738-byte audit key record. Index 0 or 1 gives the row, 2 its second key
// (the audit reference); any other index ends the run.
char* KeysCEAUK1(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK2(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK3(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK4(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK5(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK6(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK7(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUK8(char* row, char* xstruct, char direction, int key_index);
// The widths of the key parts that the key of the audit key table for a
// number of parts (1 to 8) holds; in_key receives their count (at most 6:
// parts 7 and 8 are stored after the key, 22 characters each).
const int* AuditKeyPartWidths(int parts, int* in_key);
constexpr int AUDIT_KEY_OVERFLOW_WIDTH = 22;

// The key of the value and notes tables: a 12-character reference (first)
// and a 20-character column name (second). Index 0 or 1 only.
char* AudRefColNameKey(char* row, char* first, char* second, char direction, int key_index);
// AudRefColNameKey over a value or notes record (reference at 0, column at 13).
char* KeysCEAUV(char* row, char* xstruct, char direction, int key_index);
char* KeysCEAUNOT(char* row, char* xstruct, char direction, int key_index);

// The value columns of the value tables (ceauvf, ceauvm, ceauvc, ceauvo).
void CopyCEAUVF(char* row, char* xstruct, char direction);
void CopyCEAUVM(char* row, char* xstruct, char direction);
void CopyCEAUVC(char* row, char* xstruct, char direction);
void CopyCEAUVO(char* row, char* xstruct, char direction);

// The archive-set table cearc.m: the key area of its stored row (bytes 0-69)
// built from or split into the archive-set record. Index 0 and 1 give the
// archive number, 2 set, instance and number, 3 table name and date, 4 the
// audit reference, 5 the archive file; any other index ends the run.
char* KeysCEAH(char* row, char* xstruct, char direction, int key_index);
