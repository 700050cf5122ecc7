// The status line of an order header on a form: what its status byte means,
// worded for orders, credit notes or credit reclaims, and whether it is held.
#pragma once

#include <cstdint>

// Writes field "hold_message" ("order_held" for hold flag "H", else empty)
// and field "status_message" of the form. Flags are the document-kind bits
// of the programs: 0x008 credit note, 0x200 credit reclaim (the reclaim
// wording wins). A status without a text shows an empty one.
void show_order_status(const char* form, const char* status, std::uint32_t flags, const char* hold);
