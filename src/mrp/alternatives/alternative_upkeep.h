// Upkeep of the alternative BOM and route tables for their maintenance
// programs: deleting an alternative BOM with its lines and their circuit
// references, clearing a route's detail rows, and counting the
// cross-references of a route.
#pragma once

#include <cstddef>

// Erases every row of the detail table (rows of row_bytes, key 1 leading
// with the 22-character route key) that belongs to the route.
void route_detail_clear(int handle, const char* route_key, std::size_t row_bytes);

// The plain (start 999999) and the dated cross-references of a route
// (wsaltrx.m), and the BOM cross-references naming it as default route.
int route_plain_alt_count(const char* route_key);
int route_superseding_count(const char* route_key);
int bom_default_route_count(const char* route_key);

// Erases the alternative's header (0 when it has none: nothing is erased)
// and then its lines, each with its circuit references; -1 once done. A row
// another user holds is retried after a short pause; any other failure ends
// the deletion (the rows not reached stay).
int bom_alternative_delete(int header_handle, int line_handle, int cctref_handle, const char* alternative_key);
// With "BMCCTREFS" "YES": erases the circuit references of the line
// ("%-22.22s%06.6d" of its BOM key and line number), retrying a held row
// after a short pause and ending at any other failure.
void bom_cctrefs_delete(int cctref_handle, const void* bom_line);
