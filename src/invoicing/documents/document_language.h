// The language an order's document is printed in, shared by the invoice run
// and the acknowledgement and quotation runs.
#pragma once

#include <string_view>

struct ophead_rec;

// The company's language ("COMPLANG") when one is set, else with customer
// languages ("OPCUSTLANG") the order's own; true when the message language
// was changed (the caller restores it once the document is printed).
bool document_language_set(std::string_view company_language, bool customer_languages, const ophead_rec& head);
