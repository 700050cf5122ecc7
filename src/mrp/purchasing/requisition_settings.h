// Whether MRP raises purchase requisitions, and the description of a
// requisition's purchase type.
#pragma once

#include <cstddef>

// The width of a purchase type's description.
inline constexpr std::size_t pq_type_description_width = 40;

// True when "PO_INSTAL" and "POREQS" are "YES" and "MRREQSTAT" is not
// blank; read once for each company a run works in.
bool mr_requisitions_on();
// 1 with the 40-character description (blank-padded, into out of at least
// 41 bytes) when the purchase type is a code of narrative type "061", else 0
// (with "narr_code_not_read", told once an open transaction has ended, when
// the codes cannot be read).
int pq_type_description(const char* type, char* out);
