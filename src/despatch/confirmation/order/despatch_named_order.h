// The one-order run of mode "N": the order named by the caller taken and
// despatched whole, without the order screens.
#pragma once

struct despatch_run;

// opndesp: reads and locks the order of the run (ordread), dates its
// despatch today, totals it, despatches it whole and completes it, all in
// one document (a failure rolls the order back and is told); then builds
// its installed equipment. A local subroutine of the run.
void opndesp(despatch_run& run);
