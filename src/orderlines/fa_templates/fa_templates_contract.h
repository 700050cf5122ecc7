// Copying an order line's contract fields into its fixed-asset templates.
#pragma once

struct line_ctx;

// With service contracts installed every template of the line takes the
// line's contract number (also into the two fields after it), model number
// and serial number; without them its model number is the product's (blank
// when the product is not found). Each template is read under lock, waiting
// with "order_temp_locked". -1 when every template was rewritten, else 0.
int line_fa_templates_contract(const line_ctx* line);
