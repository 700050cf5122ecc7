// Analysis codes of purchase documents: defaults for lines without codes,
// and the codes loaded from and saved to the purchase invoice lines.
#pragma once

#include "platform/core/values/lists.h"

// With "PLABCANAL", gives each of the count analysis lines of the document
// line whose codes are all blank: the not-applicable mark for a comment line
// (type "C" at byte 16 of its 640-byte row, read by line_keys[i] through the
// handle), else the codes of its invoice line (detail_keys[i]), else those
// of the order line (bytes 431, 442, 453), else the caller's defaults
// (bytes 23, 34 and 45 of default_codes). The extension record receives
// each invoice line's extension read. A line or invoice line that cannot be
// read ends the run naming its table, never taken for one that is missing.
void purchase_analysis_defaults(ListHead* list, const char* first_part, const char* second_part, int document_line,
                                int count, int line_handle, const char* const* line_keys,
                                const char* const* detail_keys, const char* default_codes, void* extension);
// The working codes of the count analysis lines from their invoice lines
// (those without one keep theirs); an invoice line that cannot be read ends
// the run, so that codes saved later never overwrite the stored ones.
void purchase_analysis_load(ListHead* list, const char* first_part, const char* second_part, int document_line,
                            int count, int detail_handle, const char* const* detail_keys);
// The working codes of the list's analysis lines (in order, as far as the
// null-ended keys go) into the extension rows of their invoice lines, each
// under its lock (an invoice line another user holds is waited for within
// the bound), together. true when all were stored, else none is.
bool purchase_analysis_save(ListHead* list, int detail_handle, const char* const* detail_keys);
