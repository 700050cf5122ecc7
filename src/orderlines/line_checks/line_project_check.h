// The project code of an order line (project reservations in use).
#pragma once

struct line_ctx;

// -1 when the line's project code (line_ctx::project_text) may stand: the
// user may reserve for it, a line with quantities keeps its stored project
// ("project_code_locked", the stored one put back), and a new code exists
// ("bad_project_code"); 0 with the message. Without project reservations
// -1 at once.
int line_project_check(line_ctx* line);
