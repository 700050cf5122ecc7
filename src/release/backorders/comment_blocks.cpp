// Comment blocks of a back order's line pass.
#include "src/release/backorders/comment_blocks.h"

// Passed-over comments are remembered only by the index of the first; when a product line takes
// part, that index sends the caller back, and on the second reading flagged comments are let
// through, unflagged ones skipped.
bool comment_blocks::pass_over(char flag, int index) {
  const char before = previous;
  previous = flag;
  if (replaying) return !block_comment_flag(flag);
  if (flag == 'p' && before == 'n') {
    start = -1;
    return true;
  }
  if (flag == 'n') {
    if (start < 0) start = index;
    return true;
  }
  return false;
}

int comment_blocks::product_takes_part(bool keeps_something) {
  kept = keeps_something;
  if (start >= 0) {
    const int again = start;
    start = -1;
    replaying = on = true;
    return again;
  }
  replaying = false;
  return -1;
}

void comment_blocks::product_left_out() {
  start = -1;
  kept = on = replaying = false;
}
