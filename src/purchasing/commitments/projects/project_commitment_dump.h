// The readable dump of the project commitment rows (prco.m) into
// "prcom.out", a diagnostic of the purchasing library.
#pragma once

// Writes every row of prco.m, in key 1 order, as one block of its keys'
// fields and its data; a file that cannot be opened ends the run. The
// result of closing the file (0 done); a failed write is reported in the
// closing pop-up.
int dump_project_commitments();
