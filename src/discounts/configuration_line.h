// Whether an order line's product is a configuration: its code has a
// configuration header row (ophdcon.m).
#pragma once

struct order_ctx;
struct line_ctx;

// -1 when the line's product has a configuration header row, else 0; credit
// notes never look (their lines are never configurations).
int line_is_configuration(const order_ctx* order, const line_ctx* line);
