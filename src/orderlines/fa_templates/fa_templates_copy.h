// Copying a line's fixed-asset template for the rest of its quantity.
#pragma once

// Form "copy_templates": how many copies, at most most; F9 gives the number
// (cut to most), F1 gives 0.
int fa_copy_count(int most);

// Asks how many copies (at most most) and writes each: the template read
// under lock, written again under the next template number with the next
// asset number, and linked to the line (its 14-character key). The number
// of copies written.
int fa_templates_copy(const char* template_no, const char* line_key, int most);
