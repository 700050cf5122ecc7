// The status and held quantities of a product (ststcode.m,
// status_code_tables.h): the total held that free stock leaves aside, and
// the running rows kept up to date when a queue record's status, held
// state or quantity changes.
#pragma once

// The quantity of the product (warehouse and product, 22 characters) held
// under held reasons, rounded to the quantity decimals ("STQTYDEC").
double StatusQuantity(const char* stock_key);

// What becomes of a quantity row that a change brings down.
enum class EmptyStatusRow { kept, deleted_at_or_below_zero, deleted_at_zero };

// Adds the change to the row of the product, code type ("062", "063") and
// code, read under its lock (waited for while another user holds it) and
// rounded to the quantity decimals. A missing row is written new with the
// quantity given as created, or left missing when none is given.
void ChangeStatusQuantity(int table, const char* stock_key, const char* code_type, const char* code, double change,
                          const double* created, EmptyStatusRow empty);

// Brings the quantity rows and the audit rows up to date after a queue
// record changed: its held flag ("y" held), status code and held reason
// before and after, the quantity change and the record's old quantity;
// with whole_change the change is the record's whole quantity. 0, or the
// negative handle when ststcode.m cannot be opened.
int UpdateStatusQuantities(const char* stock_key, const char* new_held, double change, const char* queue_key,
                           const char* reference, const char* new_status, const char* new_reason,
                           const char* old_held, const char* old_status, const char* old_reason, double old_qty,
                           int whole_change);
