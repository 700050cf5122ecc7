// The summary of an order line before it is changed, and the small resets of
// a line's flags and texts when line entry starts or a line is amended.
#pragma once

#include <cstdint>

#include "src/cyclor/oi/order_context.h"

// Fills the summary from the line: allocated quantities in order mode
// (0x0002), despatched ones otherwise, with the switch-dependent figures.
void oi_line_to_summary(line_summary* summary, const opdet_rec* line, std::uint32_t mode,
                        const line_lp_area* line_lp, const opdet_xstruct* line_ext);

// Line entry starts: demand_updated, locked_step, ordered_qty_kept and
// demand_ask become -1, the row flag -1 and the counter 0.
void oi_line_flags_reset(int* row_flag, int* counter, line_ctx* line);

// Blanks the row's second description on the line form; on an amended line
// (flag -1) that is no comment, also what the old line type showed.
void oi_clear_row_texts(const char* line_type, int row, const line_summary* summary, int amendment);

// Empties the two texts at 634 and 664 of the record.
void oi_clear_line_texts(void* record);
