// A standard comment typed on a comment line, expanded into comment lines.
#pragma once

#include "src/cyclor/oi/order_context.h"
#include "src/cyclor/oi/standard_comment_row.h"

// Reads the standard comment of the first 6 characters of the line's
// product and puts each of its non-blank texts on a comment line of its own,
// row after row: over existing comment lines while the lines are walked
// (their texts replaced), then as new lines after the order's last line. An
// unknown code shows "no_such_comment" and leaves the status -2. With
// sections the lines' section is asked first, unless ask_section is false
// (the caller asked it before its transaction began).
void oi_insert_std_comment(order_ctx* order, line_ctx* line_ctx, bool ask_section = true);

// With sections, the section of the standard comment's lines asked as
// oi_insert_std_comment asks it, for a caller that asks it before its
// transaction begins; true when it was asked (sections on and the comment
// on file; one that cannot be read is left to oi_insert_std_comment to say).
bool oi_std_comment_section(order_ctx* order, line_ctx* line_ctx);
