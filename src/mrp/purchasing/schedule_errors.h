// The messages of the codes that raising a requisition line within a
// purchase schedule answers.
#pragma once

#include <string>

struct mr_planned_record;

// The message of the code for the planned record (its order reference
// first, then the code's own detail: supplier, product, stock key or
// schedule number), popped up too when popup is set.
std::string schedule_error_text(int code, bool popup, const mr_planned_record& planned);
