// The automatic creation of a picking list for the order that order entry
// has just stored (or, for a despatch-group caller with despatch groups in
// use, for the orders of the group): the create run without the action menu,
// with its options fixed or taken from short option forms.
#pragma once

struct pick_run;

// Runs auto_create once for the automatic run.
void jump_auto_create(pick_run& run);

// Checks the order, takes the options, takes up the order's list or issues
// a new number, and creates the list in one transaction. Leaves
// auto_result: 0 done (also when the options are abandoned, with nothing
// created), -1 order or number series held, -2 missing, -3 not to be
// picked, -4 no list number could be issued or the lists could not be
// read, -5 the order's list has gone, -6 the create was rolled back (told).
void auto_create(pick_run& run);
