// Asking the operator to go on to a product's fixed-asset templates.
#pragma once

// Shows the text (the stock key) and "templates_required"; true when the
// operator goes on with F9, false on F1.
bool fa_templates_required(const char* stock_key_text);
