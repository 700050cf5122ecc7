// The legal-paper details of a document as the details screen edits and
// checks them: the order header's own fields of set 1 and the checks of F7
// and F9.
#pragma once

#include <string>

struct ophead_rec;
struct opheadl_rec;

// Document kinds of the details screen.
namespace lp_kind {
constexpr int enquiry = 0;  // the order enquiry's display: the plain form, no strict checks
constexpr int invoice = 4;
constexpr int despatch = 5;
constexpr int credit_note = 8;
constexpr int order = 16;
constexpr int quotation = 64;
}  // namespace lp_kind

// Set 1 keeps its carrier (a supplier code, 8 characters) and vehicle
// licence (10) in the order header, beside the header's net weight.
char* lp_header_carrier(ophead_rec* header);
char* lp_header_licence(ophead_rec* header);
double lp_header_net_weight(const ophead_rec* header);

// The transit digit that the delivery state gives a document of the kind:
// the company's own state ("LPLOCSTATE") 1 or 5, abroad ("LPEXPORT") 3 or 7,
// any other state 2 or 6; inbound only for a credit note.
char lp_expected_transit_digit(const char* del_state, int kind);

// The checks of the set being edited (set 2 with second_set); each failure
// pops up its message. -1 when all pass, else 0 with the field of the last
// failure in *field.
int lp_dets_checks(bool second_set, int kind, const ophead_rec* header, const opheadl_rec* lp, std::string* field);
