// The check digits of a Brazilian company registration number (CNPJ),
// written with or without its punctuation.
#pragma once

// Copies the decimal digits among the first 18 characters of the text
// (fewer when it ends first) into digits (19 bytes).
void cnpj_digits(const char* text, char* digits);
// -1 when the text holds exactly 14 digits whose last two are the check
// digits of the first 12; else 0.
int cnpj_valid(const char* text);
