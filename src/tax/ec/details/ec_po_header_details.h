// The EC trade details of a purchase order on the form "ec_po_order_header".
#pragma once

// Our VAT state for the purchase order (poheade.m; a missing row starts
// with our own state). Mode 1 writes a missing row silently; mode 2 shows
// the state and our registration in it; mode 0 edits it, saving on F9 once
// we are registered in the state (ec_our_state_valid). -1 in modes 1 and 2
// and when saved; 0 when abandoned or when EC trade is not in use.
int ec_po_header_details(const char* po_number, int mode);
