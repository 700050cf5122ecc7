// Reserved stock taken by a movement: whether a project's reservations may
// be used, the audit row of each change and the item's reserved total.
#pragma once

// -1 when the project's reservations may be used: always without "DA0555",
// else when the user's authority for the project allows reserving; 0
// otherwise.
int ProjectMayUseReservations(const char* project_code);

// Writes one audit row of a reservation change (strsvaud.m): the audit key
// (project, queue key, system date and time), the queue record's batch,
// reference 3, the reservation after and before the change, references 1
// and 2 and the program name. -1 written, 0 when the table cannot be opened.
int WriteReservationAudit(const char* audit_key, const char* batch, const char* reference3, double new_qty,
                          double previous_qty, const char* reference1, const char* reference2,
                          const char* program);

// Lowers the reserved total of the stock item (22 characters) by the
// quantity; it may go below 0. -1 done (also for a quantity not above 0), 0
// when the row cannot be read or another user holds it too long.
int ReduceStockReservedTotal(const char* stock_key, double quantity);
