// Comment blocks of a back order's line pass: comment lines flagged "n" or
// "p" belong to the product line that follows them, so they are handled
// only once that line is known to take part.
#pragma once

// The state of the blocks over one pass; indexes count the lines read.
struct comment_blocks {
  bool on = false;         // the current block's comments take part
  bool kept = false;       // its product line keeps something in the source
  bool replaying = false;  // the block is being read again
  int start = -1;          // the remembered first comment of a block
  char previous = ' ';     // the flag of the comment before

  // A comment with its flag at the index: true when it is passed over for
  // now ("p" right after "n" forgets the start, "n" becomes it; while
  // replaying a comment without a flag).
  bool pass_over(char flag, int index);
  // A line that is not a comment clears the flag before it.
  void product_line() { previous = ' '; }
  // A product line takes part (keeping something or not): the index to
  // read again from (the block's start), or -1 when none is remembered.
  int product_takes_part(bool keeps_something);
  // A product line does not take part: its block goes with it.
  void product_left_out();
};

// 'n' and 'p' mark comments of a block.
inline bool block_comment_flag(char flag) { return flag == 'n' || flag == 'p'; }
