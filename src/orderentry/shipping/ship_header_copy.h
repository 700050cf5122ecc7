// The copies of the shipping fields between an order header and the
// shipping-details record that the shipping form works on.
#pragma once

struct ophead_rec;
struct ophead_xstruct;
struct ship_details;

// Fills the record from the header: the address lines when the record shows
// the address, the delivery method when it shows the method, the despatch
// date and text when it shows the despatch; the postcode (with DA0820) and
// the copies of the ship-note flag and option as read; the rest always.
void ship_details_from_header(ship_details* details, const ophead_rec* header, const ophead_xstruct* extension);
// Puts the record's fields back into the header under the same conditions
// (the postcode and the copies as read stay out).
void ship_details_to_header(ophead_rec* header, const ship_details* details);
