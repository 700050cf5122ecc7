// The stored totals of an order that a back order divides.
#pragma once

struct ophead_rec;
struct opheadl_rec;
struct ophead_xstruct;

// Counts the order's lines (read through opdet) into the header's net value,
// gross value and cost and their base-currency values, each line by the
// quantity it now stands for (ordered, allocated or despatched), with the
// header's order discount and its VAT; decimals are the order currency's,
// legal_paper the order's legal-paper header when it has one. Nothing is
// written: the caller rewrites the header. A line that cannot be read fails
// the open transaction.
void back_order_header_totals(ophead_rec* header, ophead_xstruct* header_ext, int opdet, int decimals,
                              const opheadl_rec* legal_paper);
