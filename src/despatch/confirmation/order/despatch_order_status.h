// An order's status and hold texts on the despatch header, and whether the
// order may be confirmed in the screen modes.
#pragma once

struct despatch_run;

// Fills run.status_texts from the status message keys, each cut to 79.
void fill_status_texts(despatch_run& run);

// The index of a status character in the status texts, from 1 ("1" to "9",
// "S" 10, "Q" 11); 0 for any other.
int status_text_index(char status);

// L2700: shows "status_msg" and "hold_msg" of the order on form "header".
// A local subroutine of the run.
void L2700(despatch_run& run);

// The message key that refuses the order in the run's screen mode, or null
// when it may be confirmed: mode "I" takes "4", "5" and "6"; the interactive
// mode takes "6"; neither takes a held order.
const char* despatch_refusal(const despatch_run& run);
