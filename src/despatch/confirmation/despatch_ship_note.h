// The ship note offered after an order's despatch.
#pragma once

#include <functional>

struct despatch_run;
struct ophead_rec;
struct opheadl_rec;

// F10 prints (or reprints) the order's ship note in its shipping
// department's series, as often as asked; F1 goes on. The header is read
// again after each printing; a header that cannot be read ends the offer.
void despatch_note(despatch_run& run);

// One printing of the order's ship note through print. On legal paper
// ("INVOICE" or "COMMERCIAL") an order whose legal-paper header holds the
// codes of a second note is printed once more with them in place; its
// details are put back afterwards, and the operator is told when they
// cannot be.
void print_ship_notes(const ophead_rec& header, const opheadl_rec& legal_paper, const std::function<void()>& print);
