// Splitting the back-ordered lines of an order into a back order of their
// own, numbered with a "/n" part suffix of the order or from the plain order
// series.
#pragma once

#include "src/orderentry/order_status_hold.h"

struct ophead_rec;
struct opdet_rec;

// What the split gives back.
struct back_order_split_result {
  int result = 0;            // 0 done, -1 failed
  int last_line = 0;         // the last line number of the order
  int suffix_length = 0;     // the order number's part suffix
  int status_number = 0;     // of the header shown afterwards
  double all_value = 0;      // the value of every line of the order
  double moved_value = 0;    // the value moved to the back order
  double back_discount = 0;  // the order discount given to the back order
};

// The header (its buffer rewritten and audited first) gets a back order: the
// next part number below the suffix limit (0: never a suffix) or else a
// plain order number, an 11-character number cut only with cut_long. Each
// back-ordered line moves with its unallocated quantity (its allocated part
// stays), comment lines too with move_comments; the order gets a comment
// line "back_order_to_follow"; the order discount is shared by value. The
// order's header is left in the buffer read with lock, its flag at 342 as it
// was (also given back in saved_flag, 2 bytes), for the caller to store.
void split_back_order(ophead_rec* header, opdet_rec* line, char* saved_flag, const char* order_no,
                      const order_status_texts& texts, int ophead, int opdet, int cut_long, int suffix_limit,
                      int move_comments, int value_decimals, back_order_split_result* out);
