// The look-up of warehouses (stkwh.m).
#pragma once

struct stkwh_rec;

// From the start code (2 characters) on the warehouse table of the handle:
// code, branch and description. Under branch control with the branch filter
// on, only warehouses the user may use are listed; the branch form keeps to
// the branch given (blank: any). -1 when the operator chose one with F9 (its
// row in *row), else 0 with *row left as it was.
int warehouse_browse(int handle, const char* start_code, stkwh_rec* row);
int warehouse_branch_browse(int handle, const char* start_code, stkwh_rec* row, const char* branch);
