// The label type and label number of a product line.
#pragma once

struct opdet_rec;

// 1 when the line's label fields are valid (always for lines other than
// product lines), else 0 after the refusal, with *field set to the value of
// the field in error so that the caller returns the cursor there. The type
// ("L" or "B") is checked only when check_type is non-zero; the number must
// be digits and spaces.
int line_label_check(const opdet_rec* line, int check_type, int* field, int type_error_field,
                     int number_error_field);
