// MRP programs as suite commands.
#pragma once

// "st:mr_stock_roll": the stock roll, product after product (online or
// offline by "MR_INSTAL" and "MRVERSION").
void mr_stock_roll_program(const char* argument);

// "bm:trial_kit_enquiry": the trial kitting enquiry, assembly after assembly.
void trial_kit_enquiry_program(const char* argument);

// "mr:mr_mrp_orders": raises the orders of the MRP planned records.
void mr_mrp_orders_program(const char* argument);

// "sc:scord": raises the purchase orders of subcontracted operations.
void scord_program(const char* argument);
