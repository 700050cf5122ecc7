// Fixture text of extended texts: order O1's header text of two lines (the
// first with a blank print code) and order O2's of one.
#pragma once

inline constexpr const char* order_header_text = R"(
table ophtxt
row
  owner_key "        O1"
  line_number "  1"
  text "First"
row
  owner_key "        O1"
  line_number "  2"
  print_code "ds"
  text "Second"
row
  owner_key "        O2"
  line_number "  1"
  print_code "d"
  text "Other order"
)";
