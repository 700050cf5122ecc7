// The operator's entry of the status that requisitions raised now get.
#pragma once

// By the requisition authority ("POJUMPAUTH"): levels 4 and 5 give status
// "0" without asking; levels 0 and 3 ask on form "status_entry" (level 0
// one of "0123", level 3 "0" or "3"); F8 checks the answer and stays, F9
// checks it and accepts, F1 abandons. 1 accepted (the status in status, 2
// bytes), 0 abandoned.
int pq_status_entry(char* status);
