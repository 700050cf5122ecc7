// Texts printed on a cheque (payee, amount in words and figures, security
// line) padded to the full width of their print-form field with the fill
// string of "CHEQUEFILL", so that nothing can be added after them.
#pragma once

// Remembers the cheque form's name when set is true; returns the name.
const char* cheque_form_name(const char* name, bool set);
// The width of the field on the remembered form; 0 when unknown.
int cheque_field_width(const char* field);
// Whether "CHEQUEFILL" holds a fill string.
bool fill_on();
// The fill string repeated to n characters (at most 241); empty for n < 1.
const char* fill_text(int n);
// Removes every occurrence of the character from the text, in place.
char* strip_char(char* text, char c);

// The name without trailing blanks, the "CHEQPAYSUF" suffix and the fill to
// the field's width (at least one fill character); the name unchanged when
// the width is not 1 to 240. Static buffer.
const char* fill_payee_name(const char* name, const char* field);
// The text without trailing blanks and the fill to the field's width (at
// least one), kept in line slot 0 to 13 (slot 1 beyond 13); the text itself
// when filling is off or the width is not 1 to 240.
const char* fill_line(const char* text, const char* field, int slot);
// Two fill characters, the amount in the local number format without
// leading blanks and the fill to the field's width; the amount unchanged
// when filling is off or the width is not 1 to 240. Static buffer.
const char* fill_amount(const char* amount_text, const char* field);
// The payee name without any blank, "CHEQCURRS", the amount, the suffix and
// the fill to the field's width; empty when the width is not 1 to 240.
// Static buffer.
const char* fill_security_line(const char* payee_name, const char* amount_text, const char* field);
