// The postings of one valued invoice line: goods, cost of sales, taxes,
// excise and surcharges, with their project or job codes and fixed-asset
// templates.
#pragma once

struct invoice_run;

// Builds and adds the postings of run.line.
void post_line(invoice_run& run);

// Spreads run.fa_amount over the line's fixed-asset templates, posting the
// rounding remainder without template.
void post_fa_templates(invoice_run& run);
