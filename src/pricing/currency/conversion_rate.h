// A conversion of one or two legs presented as one rate, operator and
// significant-digit rule for screens and documents.
#pragma once

#include "src/pricing/currency/currency_conversion.h"

double conversion_rate(const currency_conversion* c);
const char* conversion_operator(const currency_conversion* c);
const char* conversion_fixed(const currency_conversion* c);
double conversion_display_rate(const currency_conversion* c);
const char* conversion_display_operator(const currency_conversion* c);
int conversion_display_digits(const currency_conversion* c);
// The display rate as text; a static buffer the next call overwrites.
const char* conversion_rate_text(const currency_conversion* c);
