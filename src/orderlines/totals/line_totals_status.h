// The order totals, back-order count and order status kept in step with a
// line as it is stored.
#pragma once

#include <cstdint>

struct order_ctx;
struct line_ctx;

// Takes the line as it was read (its before-image) out of the order totals
// and puts the line as it stands in, unless the stock flags say it adds
// nothing (line_kind::not_totalled) or it is being removed; shows the
// totals. Outside standard orders and quotations the back-order count
// follows the line's status and the order status follows the count
// ("2"/"3" credit stop, "4"/"5" back order or awaiting despatch).
void order_line_totals_status(order_ctx* order, line_ctx* line, std::int32_t stock_flags);
