// The four reservation summaries, each of which opens the others for the
// line under the cursor and changes reservations through the entry. Mode
// "E" only enquires; any other mode allows changes.
#pragma once

// The stock items reserved for the project ("prj_summary").
void ProjectReservationSummary(const char* project_code, char mode);
// The projects holding the stock item ("stk_summary").
void StockReservationSummary(const char* stock_key, char mode);
// The batches of the stock item with the project's share of each
// ("prj_stk_summary"); *reserved is the project's reservation of the item
// when it ends. A required quantity above 0 is shown, and one that is not
// 0 and differs from the reservation at the end is told ("incorrect_qty").
// 0, or 105 when project reservations are not in use.
int ProjectStockBatchSummary(const char* stock_key, const char* project_code, double required, double* reserved,
                             char mode);
// The projects holding the batch ("batch_summary").
void BatchReservationSummary(const char* queue_key, char mode);
