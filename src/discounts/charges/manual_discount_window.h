// The manual discount window: the discounts of an order, an order line or a
// discount enquiry, one row per discount with the price after each step;
// manual discounts are added, their schemes replaced or deleted, and the
// rule behind a discount shown (a manual one's amount changed).
#pragma once

#include <cstdint>

struct LinkedList;
struct ophead_rec;
struct opdet_rec;
struct cgrepos_rec;
class discount_window_turns;

// Level "O" the order (entity "sop_order_header", the order number), "L" a
// line ("sop_order_detail", the line key), "E" an enquiry on a line (entity
// "sop_disc_enquiry", read only). Any change switches the discounts off, and
// the window works them out again through the charge engine before it shows
// them. At order level the header's order discount amount is minus the total
// shown. Ends on F1 (the list cleared, and reloaded from the stored rows when
// reload_on_abandon is set) or F9; returns that key.
//
// With the turns of its caller's transaction (the order discount window's)
// the window and its look-ups wait with the transaction rolled back, and
// each calculation begins it again and is kept to be worked out again once
// it is next begun; the window then ends with the transaction rolled back.
// Abandoned (F1), what it worked out is dropped from the turns: the
// transaction, once begun again, holds what it held when the window opened.
// When it cannot be begun again the window ends with F1 (turns->failed(),
// the list not loaded again). Without them, its calculations write in the
// transaction that stands, if any.
int manual_discount_window(ophead_rec* header, const opdet_rec* line, LinkedList* repository,
                           std::uint32_t flags, double goods_value, const char* level, int reload_on_abandon,
                           discount_window_turns* turns = nullptr);

// A manual discount row added at a 1-based position in key order: the rows
// from the position on move one sequence up and the new row takes the
// position (a copy of the row that stood there, or of the last row, with
// the picked scheme and no rate qualifier or free product). The operator
// picks a manual scheme of the level first; -1 when a row was added, 0 when
// none was picked.
int manual_disc_insert(LinkedList* repository, int position, const char* level, const char* entity_key);

// An empty repository row for a manual discount of the scheme: key "Y",
// "DISC", "OPORD", the entity key and sequence 0001.
void manual_disc_row_init(cgrepos_rec* row, const char* entity_key, const char* level, const char* scheme);

// The scheme look-up of a row (its key 1 in the list): only a manual
// scheme's row may change; F9 puts the chosen scheme in its place, F5
// deletes the row. -1 when the discounts must be worked out again (any
// ending but F1), else 0.
int manual_disc_scheme_pick(LinkedList* repository, const char* row_key, const char* level);

// The rule behind the row of the scheme: shown read only, except that a
// manual scheme's amount or percentage may be changed, which is stored in
// the row. -1 when the row changed (the discounts must be worked out
// again), else 0.
int manual_disc_rule_show(LinkedList* repository, const char* entity_key, const char* scheme);
