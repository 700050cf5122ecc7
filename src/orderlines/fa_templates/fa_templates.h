// The fixed-asset templates of order lines: erasing a line's templates with
// their link rows, one template at a time, or for a whole order, and the
// check of a line holding more templates than its quantity.
#pragma once

#include "src/datafile/extensions/xstruct_orders.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"

struct line_ctx;

// Erases every link row of the line (its 14-character key) and the template
// it names, with the template's extension rows; each is read under lock,
// waiting with "order_temp_locked" while another user holds it. -1 when all
// are gone, 0 when a row could not be read or erased (the rest stay).
int line_fa_templates_drop(const char* line_key);

// The same, then the line extension holds no templates: flag "N", count 0.
// The extension is marked only when every template is gone.
int line_fa_templates_delete_all(const char* line_key, opdet_xstruct* line_ext);

// Erases one link row and its template; the line's template count drops, and
// below 1 its flag becomes "N" and the count 0. -1 when erased, else 0 with
// the line unchanged.
int fa_template_delete(const opdettp_rec& link, line_ctx* line);

// -1 when the line has templates and more of them than the quantity.
int fa_templates_excess(double quantity, const line_ctx* line);

// Every line of the order that has link rows loses its templates: its
// extension is rewritten with flag "N" and count 0 and its link rows and
// templates are erased, all in one transaction (the caller's, when one is
// open). -1 when done, 0 when a line or template could not be read or
// written: then nothing of the reset stands.
int order_fa_links_reset(const char* order_number);
