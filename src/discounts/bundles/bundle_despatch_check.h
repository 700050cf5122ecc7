// Whether a bundle line can be despatched: its product components, the
// quantities of one product added together, against their stock rows.
#pragma once

struct opdet_rec;

// 0 when the bundle line can be despatched, 1 when it cannot (the reason
// was shown). With free_stock set each product's despatched total must not
// exceed its free stock. Services and comments always pass.
int bundle_despatch_check(const opdet_rec& bundle_line, const char* warehouse, const char* product, int free_stock);

// Closes the order-line, check-table and stock handles (those open) and
// drops the check table.
void bundle_check_close(int line_handle, int check_handle, int stock_handle, const char* check_name);
