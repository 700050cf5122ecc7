// Selections of an enquiry window: checking and splitting each column's
// selection into bounds, resolving references to other windows' current rows
// or to the caller's row, choosing the key and composing its low, high and
// start keys, and testing one row against every selection.
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

struct DbKey;

// Splits the expression at its first ":" into the column's low and high
// bound texts and, unless split_only, checks each: a bound with "." that does
// not begin with a digit is a reference (CheckReference), any other a value
// of the column's type (with at most the column's decimals). 1 or 0 after a message.
int ParseSelection(EnquiryContext& context, const std::string& expression, EnquiryColumn& column, int reach,
                   bool split_only);
// Checks the reference "window.column" in bound (the full stop at dot): the
// window "P" of an enquiry with a related table is the caller's row, any
// other must be a sequenced window below the reach. On success the bound
// holds the window name alone and *reference the column. -1, or 0 after a message.
int CheckReference(EnquiryContext& context, std::string& bound, const DbColumn** reference, int reach,
                   std::size_t dot);
// Converts a selection between the stored ("I") and shown ("E") forms side
// by side; references stay as they are. -1, or 0 ("too_large_formatted").
int ConvertSelectionText(std::string& out, const std::string& text, int type, const char* direction);
// The value a bound stands for at this read: the text, or the referenced
// column of the caller's row ("P") or of the named window's current row.
// -1, or 0 without a message when it cannot be resolved.
int ResolveBound(std::string& value, const std::string& bound, const EnquiryColumn& column,
                 const DbColumn* reference, const EnquiryCall& call, EnquiryContext& context);
// Resolves every bound of the window's columns and composes the low, high
// and (mode 'Z') start keys of the key in use. -1, or 0 when a bound
// cannot be resolved.
int BuildKeyRange(const EnquiryCall& call, EnquiryWindow& window, char mode, EnquiryContext& context);
// The index of the key to read by when the window names none: the key whose
// leading parts are bound on both sides the furthest.
int ChooseKey(const DbTable* table, const std::string& window_name, EnquiryContext& context);
// Writes the value, cut or blank-padded to the column's length, at
// *position of the key; with fill, a blank value becomes highest characters.
// A day-number text column's value goes in its stored form.
void AppendKeyPart(std::string& key, int* position, const std::string& value, bool fill, const DbColumn* column,
                   void* scratch_row, bool advance);
// -1 when the row in the table record's first buffer passes every
// selection of the window, else 0.
int RowPassesSelections(EnquiryTable& table, const std::string& window_name, EnquiryContext& context);
