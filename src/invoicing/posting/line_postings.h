// The postings of one valued invoice line: goods, cost of sales, taxes,
// excise and surcharges, with their project or job codes and fixed-asset
// templates.
#pragma once

struct invoice_run;

// Builds and adds the postings of run.line.
void post_line(invoice_run& run);

struct ceexcod_xstruct;
// The surcharge row of the line's excise code, read once a line (the line
// valuation starts each line afresh): null for a line without a code or a
// row, and for a row that could not be read, which has failed the document.
const ceexcod_xstruct* line_surcharge_row(invoice_run& run);

// Spreads run.fa_amount over the line's fixed-asset templates, posting the
// rounding remainder without template.
void post_fa_templates(invoice_run& run);
