// The requisition number asked of the operator when the purchasing
// settings keep no requisition series. It is asked before the requisition's
// transaction begins, never inside it.
#pragma once

// True when there is no requisition series ("POLASTREQ" missing or blank).
bool pq_number_from_operator();
// Form "number_entry": the number ("S10") accepted with F9 when it is not
// blank ("requisition_blank") and names no requisition on file
// ("requisition_used"); F1 abandons. 1 with the number blank-padded to 10
// characters (11 bytes), 0 abandoned.
int pq_number_entry(char* number);
