// Whether an order line has a memo row (opmem.m) of a given number.
#pragma once

struct opdet_rec;

// 1 when opmem.m holds a row of the line's key whose number text is the
// number, else 0.
int order_memo_line_exists(const opdet_rec* line, long number);
