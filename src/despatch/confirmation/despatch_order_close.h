// The close of a part-despatched order without a back order: the order
// reduced to what was despatched.
#pragma once

struct despatch_run;

// L1950: product lines give back the stock allocation and demand of what
// was not despatched; lines with something despatched become "D" valued at
// it, lines with nothing despatched are deleted with what is attached to
// them; the order discount follows the despatched value and the header is
// rewritten. A local subroutine of the run.
void L1950(despatch_run& run);
