// The use of a short code by the rows of a key.
#include "src/common/ledger/short_codes.h"

int short_code_used(int /*table_handle*/, const char* /*code*/, const char* /*key*/, int /*popup*/) { return 0; }
