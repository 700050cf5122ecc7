// The price stage of a service line added during a despatch: the list price
// and discount, then the net price, with the value and tax worked out.
#pragma once

#include "src/despatch/service_lines/service_add_context.h"

// -1 on F9 of the net price, 0 on F1 of the list price and discount.
int service_price_stage(service_add_ctx& ctx);
// Shows "list_price", "price", "value" and "discount" on form "add_service".
void show_service_price_fields(const service_add_ctx& ctx, const char* list_price, const char* price,
                               const char* value, const char* discount);
