// The dialogue of a loaded enquiry: the walk through its sequenced windows
// with their selection forms and displays, the keys of a display, called
// windows and enquiries, cross-references, and accepting a row.
#pragma once

#include <string>

#include "src/audit/enquiries/enquiry_records.h"

// Walks the windows; 1, except that a call with a start table gives 1 only
// when a row was accepted, else 0.
int WalkWindows(EnquiryContext& context, int last_sequence, const EnquiryCall& call);
// The value of the column of the window's current row (its key bytes
// without a column) into the destination, at most 78 characters.
void ReturnValue(char* destination, const char* column_name, EnquiryWindow& window);
// A window can take the focus when it has a display form and either rows or an F8 kind.
bool CanTakeFocus(const EnquiryWindow& window);
// The sequence of the first window from "from" in the direction ('N' or
// 'P') within 1 to limit that can take the focus; with wrap, once more from
// the other end. 0 when none.
int NextFocusWindow(EnquiryContext& context, int from, char direction, int limit, bool wrap);
