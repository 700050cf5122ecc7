// The one-order run of mode "N": the order named by the caller taken and
// despatched whole, without the order screens.
#pragma once

struct despatch_run;

// opndesp: reads and locks the order of the run (ordread), dates its
// despatch today, totals it and despatches it whole. A local subroutine of
// the run.
void opndesp(despatch_run& run);
