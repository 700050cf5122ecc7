// The ship note offered after an order's despatch.
#pragma once

struct despatch_run;

// F10 prints (or reprints) the order's ship note in its shipping
// department's series, as often as asked; F1 goes on. The header is read
// again after each printing; a header that cannot be read ends the offer.
void despatch_note(despatch_run& run);
