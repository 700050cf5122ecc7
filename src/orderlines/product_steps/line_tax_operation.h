// Legal-paper taxes of a stock or service line: the item's legal-paper row
// and its two tax operations, the item's codes on a new line, and the
// determination of which level decides the line's IPI and ICMS.
#pragma once

struct order_ctx;
struct line_ctx;
struct opheadl_rec;
struct opdetl_rec;

// The ICMS and IPI tax operations of a stock item or a service.
struct item_tax_operations {
  char icms_taxop[4];
  char ipi_taxop[4];
};

// Outside legal paper true at once with blank codes. Otherwise the item's
// legal-paper row (stockl.m by warehouse and product, or opservl.m by
// service) and both its tax operations must be on file: a missing row is
// reported as a read error, a missing tax operation as "cant_get_tax_op";
// false after the pop-up.
bool stock_item_tax_operations(const char* warehouse, const char* product, item_tax_operations* codes);
bool service_item_tax_operations(const char* service, item_tax_operations* codes);

// A new or changed line takes the item's tax operations into its
// legal-paper row (legal paper only).
void line_tax_codes_default(line_ctx* line, const item_tax_operations& codes);

// The six tax operations (the header's state and customer codes and the
// line's product code, IPI then ICMS) decide the line's objects, tax types
// and comments, written into the line's legal-paper row. -1 when decided or
// outside legal paper; 0 with "tax_comment_err" when an operation is missing
// or the combination decides nothing.
int line_tax_operation(const opheadl_rec* header_lp, opdetl_rec* line_lp);

// F3 of the line value step in legal paper: the tax-comment screen over the
// line's objects, tax types and comments, whose F4 puts back what the tax
// operations decide for the line now (what the line holds when they decide
// nothing).
void line_tax_comments_entry(const order_ctx* order, line_ctx* line);

// The legal-paper step of the stock and service checks: the line's decided
// codes are worked out again; when that fails they are put back as they
// were and the answer is false.
bool line_tax_operation_step(const order_ctx* order, line_ctx* line);
