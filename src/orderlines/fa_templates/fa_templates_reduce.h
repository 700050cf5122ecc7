// Deleting templates of a line whose quantity dropped below their count.
#pragma once

struct line_ctx;

// While the line holds more templates than the quantity: "too_many_templates"
// with the quantity, then a browse of the line's templates ("select_temp_to_del")
// where the operator tags those to delete (F5) and deletes them with F9.
// 1 when the count no longer exceeds the quantity, 0 when the operator left.
int fa_templates_reduce(double quantity, line_ctx* line);
