// What a back order takes of the source order's transport planning: its
// plan rows, and the quantities its lines no longer bring to the source's
// transport detail.
#pragma once

#include <string>

struct opdet_rec;
struct ophead_xstruct;

// After a line was written to the back order: at order level the back
// order gets the source's order plan when it has none yet; at line level
// the line's plan goes to the back-order line (copied while the source
// line keeps an allocation, else moved). False when a plan could not be
// read or written: the open transaction is then marked failed.
bool carry_transport_plan(const ophead_xstruct& header_ext, const opdet_rec& source, const std::string& new_key);

// With an order planned as a whole and in a batch, the order's transport
// detail row gives up the quantities of the source's back-ordered lines
// that need planning; the row is waited for while another user holds it.
// False when it could not be read or rewritten: the open transaction is then
// marked failed.
bool release_transport_quantities(const ophead_xstruct& header_ext, const std::string& source_no,
                                  bool operator_present);
