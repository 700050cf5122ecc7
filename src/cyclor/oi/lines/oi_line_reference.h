// The reference field of an order line: the key of another line (14), a flag
// character (1) and a number (20, left-justified) that despatch and
// invoicing record against the line it refers to.
#pragma once

#include "src/cyclor/rows/order_line.h"

// The field's key part becomes the line's own key; the rest stays.
void oi_line_ref_self(opdet_rec* line);
// The field's 14-character key part, in the shared scratch text Get_str().
const char* oi_line_extra_code(opdet_rec line);
// Keeps the key part and writes the flag and the number at the decimals.
void oi_put_line_extra(double number, char flag, int decimals, opdet_rec* line);
// The flag into *flag; the number read with numchk (decimals as given), or
// 0 when it is no number or not above 0. The status code holds numchk's answer.
double oi_line_extra_value(int decimals, char* flag, opdet_rec line);
