// Browse columns over the parts of a key held in the browsed row, and the
// two columns of the service-contract browses. While a browse runs, the
// current key description says where a key's parts lie: the key whose parts
// give the types (value key), the key whose parts give the widths and order
// in the row (layout key) with the index of its first value part, and the
// layout key's offset in the row.
#pragma once

#include "platform/screen/browse.h"

struct DbKey;

// Sets the current key description.
void SetKeyDescription(const DbKey* value_key, const DbKey* layout_key, int first_value_part, int offset);
// The display routine of key part k (from 0; at most 8 parts): the part's
// text, at most 77 characters; a part of type 8 (a day number held as text)
// as a date.
BrowseFormat AuditKeyColumnValue(int part);
// The width of key part k's column: 8 for a day-number part, else the
// layout part's width.
int KeyColumnWidth(int part);
// Parts 7 and 8 of the audit key tables of 7 and 8 parts, stored after the
// key: their place and width in the row, the type still the value key's.
void SetOverflowPart(int part, int offset, int width);

// The service-contract browses' product column: the 20 characters after the
// 2-character warehouse at the start of the row.
void ContractProductColumn(char* text, char* row);
// Their serial-number column: the text from byte 50 of the row.
void ContractSerialColumn(char* text, char* row);
