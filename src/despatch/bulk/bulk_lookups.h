// The look-ups of the bulk list's order field: the sequence browse of order
// headers and the look-up by alpha code. Local subroutines of the bulk run.
#pragma once

struct bulk_state;

// Shows the order headers one by one after seq_browse_key on the row: F9
// takes an order awaiting despatch into the entry, F1 abandons (the row
// blanked), any other key moves on. At the last order the entry stays empty
// and browse_end is set.
void ordseq(bulk_state& bulk);
// The look-up by alpha code: "a/CODE" (or "A/CODE") looks up CODE as typed,
// any other entry its first 8 characters. F9 on an order awaiting despatch
// puts it in the entry; a held order or one in another status is refused.
void ordalpha(bulk_state& bulk);
