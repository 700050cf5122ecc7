// The length of a code laid out by a code structure text.
#pragma once

// The length of a code of the structure text ("3-2-4" gives 11): its segment
// lengths summed, and one for each hyphen between them; 0 for a blank text.
int code_structure_length(const char* structure);
