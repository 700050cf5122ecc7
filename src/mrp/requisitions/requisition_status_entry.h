// The operator's entry of the status that requisitions raised now get.
#pragma once

// By the requisition authority ("POJUMPAUTH"): levels 4 and 5 give status
// "0" without asking; levels 0 and 3 ask on form "status_entry" (level 0
// one of "0123", level 3 "0" or "3"); any other level is refused
// ("invalid_POJUMPAUTH"). F8 checks the answer and stays, F9 checks it and
// accepts, F1 abandons. 1 accepted (the status in status, 2 bytes), 0
// abandoned or refused.
int pq_status_entry(char* status);

struct mr_planned_record;
// The same in schedule mode, for one planned purchase: form
// "inst_status_entry" asks the status (levels 0 and 3) and the purchase
// schedule (F2 browses the schedules), which must pass schedule_check and,
// when one is named, schedule_fit_check; its supplier is settled in
// supplier (9 bytes). Accepted, the planned record names the schedule; F1
// leaves its number as it was.
int pq_status_entry(char* status, mr_planned_record* planned, char* supplier);
