// Date texts in the one form the report language reads them.
#pragma once

namespace qel {

// Rewrites a date text in place as "dd/mm/yyyy", or empty when it is no
// date; the buffer holds at least 11 bytes.
void date_text_normalise(char* text);

}  // namespace qel
