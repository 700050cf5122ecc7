// Legal paper on a service line added at despatch: the service's two tax
// operations on the line's legal-paper row, then the levels decide its taxes.
#pragma once

struct service_add_ctx;
struct servl_rec;

// -1 outside legal paper or when the line's taxes are decided; 0 when a tax
// operation of the service is missing ("cant_get_tax_op") or the operations
// decide nothing ("tax_comment_err").
int service_tax_operations(const service_add_ctx& ctx, const servl_rec& service_lp);
