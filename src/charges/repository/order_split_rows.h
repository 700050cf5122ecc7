// An order's split discounts while its ship note prints: the order's
// "DISC" rows whose charge code is flagged are taken out of the repository,
// so that they print with the lines they are split over, and are stored
// again once the note is printed, the line rows of the split going with
// them. The caller keeps all of it in one transaction.
#pragma once

struct LinkedList;

// Adds to the repository list the order's active "DISC" rows (qualifier
// "OPORD") whose charge code is flagged: the number added, or -1 when the
// repository or the charge code table failed (reported).
int load_order_disc_charges(LinkedList* list, const char* order_no);

// Deletes the rows stored for the order or its lines (key 3 from "OPORD"
// and the order number) whose year, period, scheme, rule and charge code
// are those of a row of the list; other rows stay. The number deleted, or
// -1 when a read or delete failed (reported; the rest are still tried).
[[nodiscard]] int delete_order_repository_rows(const char* order_no, LinkedList* list);

// Writes every row of the list new, in list order, and empties the list:
// the number written, or -1 at the first refused write, which is reported
// ("CGRepCopyToMaster - Write failed") and marks the open transaction
// failed, so that the rows taken out before are not lost by its commit.
[[nodiscard]] int RepListToMaster(LinkedList* list);
