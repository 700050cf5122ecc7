// The close of a part-despatched order without a back order: the order
// reduced to what was despatched.
#pragma once

struct despatch_run;

// L1950: product lines give back the stock allocation and demand of what
// was not despatched; lines with something despatched become "D" valued at
// it, lines with nothing despatched are deleted with what is attached to
// them; the order discount follows the despatched value and the header is
// rewritten. It asks nothing: the demand changes it would ask about are
// answered before its writes (ask_close_demand). A row that cannot be had,
// read or written fails the document. A local subroutine of the run.
void L1950(despatch_run& run);

// The demand questions of the close ("list_48": F4 update, F8 not), on the
// screen and in mode "I" with "OPINDEMAND" neither "UPDATE" nor "NOUPDATE",
// for each product line not despatched in full; the answers kept in the run
// for the close. Each is asked with the document rolled back
// (despatch_question): false while one is put off.
bool ask_close_demand(despatch_run& run);
