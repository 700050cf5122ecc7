// A project's demand rows of a stock item (the "C" rows of the project-BOM
// link) kept within what the project holds reserved of the item.
#pragma once

// The sum of the quantities of the project's "C" rows of the stock item.
double ProjectLinkDemand(const char* stock_key, const char* project_code);

// Lowers the first "C" row of the project and item whose quantity is above
// 0 by the excess, not below 0; its former quantity, 0 when there is none.
double ReduceProjectLinkRow(const char* stock_key, const char* project_code, double excess);

// Lowers the project's demand rows of the item, first to last, until they
// add up to no more than the reserved total or no row is left to lower.
void TrimProjectLinkDemand(const char* project_code, const char* stock_key, double reserved_total);
