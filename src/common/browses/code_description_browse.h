// The look-up window of a code table with a code and a description column.
#pragma once

// Browses the table from the code (padded to its width): 1 when a row was
// chosen with F9, its code copied into code (code width characters and the
// end byte), else 0. The two fields lie in the row buffer the window fills.
int code_description_browse(int handle, char* code, int code_width, const char* code_caption,
                            char* code_field, int description_width, char* description_field, char* row,
                            int row_size);
