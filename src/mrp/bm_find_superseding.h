// The chain of items that supersede a stock item, followed link by link
// while the operator agrees.
#pragma once

// Follows the supersessions in force today from the item (22-character key,
// in and out): at each link the operator is asked whether to move on (F9)
// or stay (any other key). The key ends as the last item moved to. The row
// in hand is held locked (unless the master database or feature DA0651 say
// otherwise) and released before each move and on return. Ends with the
// caller's legends shown again and F9 as the function key.
void bm_find_superseding(char* item_key, int stock_handle);
