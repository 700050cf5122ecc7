// Which print forms of an order document run are selected and not yet
// ended: five slots, 1 to 3 standing for the run's header, line and
// totals forms. A slot outside 1 to 5 is ignored.
#pragma once

void print_form_flags_reset();
void print_form_flag_set(int slot);
void print_form_flag_clear(int slot);
// 1 when the slot is set, else 0.
int print_form_flag_test(int slot);

// Ends (endprint) each of the three forms whose slot is set, and clears it.
void print_forms_end(const char* const (&forms)[3]);
