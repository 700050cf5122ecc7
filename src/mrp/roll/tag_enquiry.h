// The MRP tag enquiry: the tags of one planned record (the orders, forecasts
// and planned records the MRP run linked it to), a page at a time, with the
// way down to a tagged planned record, to the order behind a tag, and to the
// stock roll of the record's product.
#pragma once

#include <string>

#include "src/mrp/roll/stock_roll_online.h"

// Shows the tags of the planned record with the key (its first 35
// characters). The line is the calling roll's line (negative: called from
// outside a roll, which offers F8 on the first level too); level counts the
// enquiry levels already open (0 from the roll); the view is the calling
// roll's, or none. 1 when the operator left this level, 0 to leave every
// level. An unknown or empty key rings and gives 1.
int mr_tag_enq(const char* record_key, int line, int level, mr_roll_view* view);

// From the roll's MRP line: the enquiry when "MRTAGGING" is "YES" (the
// got-key value cleared after it), else the bell and 1.
int mr_roll_tag_enquiry(const char* text, int caller_line, mr_roll_view* view);

// The reference text of a tag's line-or-date field by its type: "C", "F"
// its first three characters; "G", "M", "X", "Y" the day number as a date
// (empty for 0); else the six characters.
std::string mr_tag_line_ref_text(const char* type, const char* line_or_date);
// The most planned records a tag-count-0 record is followed through.
constexpr int mr_tag_hop_limit = 20;
