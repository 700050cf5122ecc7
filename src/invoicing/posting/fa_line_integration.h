// The fixed-asset integration of an invoiced order line: a line that names
// templates carries them out (assets created, disposed of or adjusted)
// within the invoice's transaction, printed on the run's integration
// report, when the fixed assets are integrated through "OPFAINT".
#pragma once

struct invoice_run;

// Whether the current line is integrated: DA0476, templates attached and
// "OPFAINT" "YES".
bool fa_line_integrated(const invoice_run& run);
// Carries out the line's templates; the first such line of the run opens the
// integration report (while fewer than twelve spools are open).
void fa_line_integrate(invoice_run& run);
