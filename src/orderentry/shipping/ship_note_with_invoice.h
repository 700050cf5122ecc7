// Whether the ship-note rule lets an order be invoiced.
#pragma once

// 0 when "OPSHIPINV" is "YES" and the ship-note flag is neither "P"
// (printed) nor "N" (none); otherwise 1.
int ship_note_with_invoice(const char* ship_note);
