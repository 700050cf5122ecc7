// Reports of internal errors: a routine met a case it has no branch for.
// The report goes to standard error and the routine goes on.
#pragma once

void badcase(const char* routine);
void s_badcase(const char* source_file, int line, const char* routine);
