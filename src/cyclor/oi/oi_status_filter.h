// A read filter on the order status of the header table, by the entry mode:
// each entry program sees only the orders it may work on.
#pragma once

// Mode 0x0080 pick confirmation "6"; 0x0010 sales order "1" to "6"; 0x0020
// standard order "S"; 0x0040 quotation "Q"; 0x0001 direct invoice "7" to
// "P" (character order, so "8", "9", "C" ... fall inside); the first flag
// set decides, no flag gives no filter. Setting replaces a filter this
// routine set before; clearing drops the handle's filters.
void oi_status_filter(unsigned mode, int header_handle, int set);
void oi_set_status_filter(unsigned mode, int header_handle);
void oi_clear_status_filter(unsigned mode, int header_handle);
