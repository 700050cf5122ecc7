// The checks of a purchase schedule the operator names for a planned
// purchase.
#pragma once

struct mr_planned_record;

// A schedule number entered (11 bytes; blank becomes ten blanks and
// passes): it must exist and not be suspended, and have a supplier; a blank
// supplier (9 bytes) takes it. A schedule of another supplier is refused
// ("different_supps") with the no-question flag; otherwise the operator is
// asked, and F9 blanks the number and accepts. 1 accepted, 0 not (the
// reason popped up).
int schedule_check(char* number, char* supplier, bool no_question);

// Whether the planned purchase fits the schedule it names (its line,
// break and header as the raising will find them): 1, or 0 with the
// reason popped up.
int schedule_fit_check(const mr_planned_record& planned);
