// Interned names: equal names are one stored text, compared by identity.
#pragma once

namespace qel {

// The stored copy of the text with its blanks stripped; it lives until the
// end of the run.
const char* intern(const char* text);

}  // namespace qel
