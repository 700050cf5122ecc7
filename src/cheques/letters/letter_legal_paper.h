// The legal-paper fields of a printed payment letter of an order's invoice.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct letter_rec;
struct ophead_rec;
struct ophead_xstruct;
struct slcust_rec;
struct slcust_xstruct;

// Field names and values, in the order the letter declares them: the
// letter's sequence, the payment methods of customer and order, the order's
// transit and use codes, mode of transport and delivery state, and the
// nature and description of its operation code.
std::vector<std::pair<const char*, std::string>> letter_legal_paper_fields(
    const letter_rec& letter, const ophead_rec& header, const ophead_xstruct& header_ext,
    const slcust_rec& customer, const slcust_xstruct& customer_ext);
