// The reservation entry: how much of a stock item, or of one batch of it, a
// project holds, entered in any unit of the product; an increase free stock
// cannot cover may be taken over from other projects.
#pragma once

// Runs as program "st_reserve_stock". The form is "res_btch_qty" for one batch, "res_quantity" for the whole
// item. What the caller did not give (stock key, project, the batch's queue
// sequence and batch code) is asked for, and the buffers (23, 21, 7 and 11
// bytes) receive what the user chose. Quantities are shown in the format
// ("%-10.2f" and the like). The change made to the project's reservation
// (new less old), 0 when nothing was changed.
double ReservationEntry(const char* form, char* project, char* stock_key, char* sequence, char* batch,
                        const char* format);

// Asks for a project code (21 bytes) on the form; a code entered must be a
// project the user may reserve for. A given project the user may not
// reserve for is left as it is at once.
void ProjectCodeEntry(char* project, const char* form);
