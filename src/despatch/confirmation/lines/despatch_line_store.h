// A despatched line stored: rewritten, then its asset templates, tax rows,
// contract usage and last price brought up to date.
#pragma once

struct despatch_run;

// Rewrites run.line with its extension records. A rewrite that fails fails
// the order's document ("line_rewrite_error" with the status), since its
// stock has moved already: the order is rolled back whole; the file run
// logs it and ends (status 1). False then.
bool despatch_line_rewrite(despatch_run& run);

// With legal paper on, rewrites run.line_lp, the line's legal-paper record;
// a rewrite that fails (the record held by another user, or missing) fails
// the order's document as despatch_line_rewrite does ("lp_line_not_written").
bool despatch_line_legal_paper_rewrite(despatch_run& run);

// despatch_line_rewrite; then, as the features ask, the line's template
// values, its Australian tax amount, its legal-paper record, the usage of a
// contracted line and the customer's last price.
void despatched_line_store(despatch_run& run);
