// Deleting a picking list: the delete options (whether the batch
// allocations go back to the cost queues) and the deletion of every row of
// a list with the release of its allocations and of the order headers.
#pragma once

struct pick_run;

// Asks "unallocate" on the form "delete_options" when the list shows
// batches (deciding that first when not yet known); otherwise sets it to
// "n". Function key 9 to go on, 1 when abandoned or the list has gone.
void del_set(pick_run& run);

// Erases every row of run.list_no, releasing each row's allocation unless
// unallocate is "n", and empties the pick-list number of the order headers
// that name the list (with their audit). row_count counts the rows erased.
// An individual create's held order is let go during the delete and read
// with lock again after it (function key 1 when it cannot be had).
void delete_list(pick_run& run);
