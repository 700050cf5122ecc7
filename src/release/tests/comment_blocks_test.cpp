// The comment blocks of a back order's line pass: a block's start is
// remembered, "p" right after "n" forgets it, and a product line that takes
// part has the block read again.
#include <gtest/gtest.h>

#include "src/release/backorders/comment_blocks.h"

TEST(CommentBlocks, StartRememberedReplayedOrForgotten) {
  comment_blocks blocks;
  EXPECT_TRUE(blocks.pass_over('n', 2));
  EXPECT_TRUE(blocks.pass_over('n', 3));
  EXPECT_EQ(blocks.start, 2) << "the first comment of the block";
  blocks.product_line();
  EXPECT_EQ(blocks.product_takes_part(false), 2);
  EXPECT_TRUE(blocks.on && blocks.replaying);
  EXPECT_FALSE(blocks.pass_over('n', 2)) << "replayed now that the product is known";
  EXPECT_TRUE(blocks.pass_over(' ', 4)) << "a plain comment is passed over in a replay";
  EXPECT_EQ(blocks.product_takes_part(false), -1);
  EXPECT_FALSE(blocks.replaying);

  comment_blocks forgotten;
  EXPECT_TRUE(forgotten.pass_over('n', 0));
  EXPECT_TRUE(forgotten.pass_over('p', 1));
  EXPECT_EQ(forgotten.start, -1);
  EXPECT_EQ(forgotten.product_takes_part(true), -1);

  comment_blocks left_out;
  left_out.pass_over('n', 0);
  left_out.product_left_out();
  EXPECT_EQ(left_out.start, -1);
  EXPECT_FALSE(left_out.on);
}
