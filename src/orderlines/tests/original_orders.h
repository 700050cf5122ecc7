// For tests of original orders: original order ORD1 split into part order
// ORD1/1. Original line 1 is ORD1 line 1 (ordered 6, allocated 6) and
// ORD1/1 line 1 (ordered 4, despatched 4); original line 2 is the comment
// ORD1 line 2; original line 3 is ORD1 line 3 alone, in section S1. The
// despatch groups' tables are there, with no group.
#pragma once

#include <string>

inline std::string original_orders(char original_status = '5', char part_status = '7') {
  std::string text = R"(
system LEGALPAPER "NONE"
system OP_INSTAL "YES"
system RB_INSTAL "NO"
system PR_INSTAL "NO"
system STQTYDEC "2"
table opdesp.m
table opdespd.m
table opdespo.m
table opmem.m
table ophead.m
row
  0 "ORD1"
  252 "01/12/26"
  262 "02/12/26"
  338 "@O"
  344 "03/12/26"
row
  0 "ORD1/1"
  252 "04/12/26"
  262 "05/12/26"
  338 "@P"
  344 "06/12/26"
table opdet.m
row
order_no "ORD1"
lineno "   1"
16 "P"
18 "W1"
22 "WIDGET"
202 6.0
210 6.0
250 60.0
499 1.0
507 6.0
515 6.0
row
order_no "ORD1"
lineno "   2"
16 "C"
18 "d "
92 "Handle with care"
row
order_no "ORD1"
lineno "   3"
16 "P"
18 "W1"
22 "GADGET"
202 2.0
210 2.0
250 10.0
507 2.0
515 2.0
row
order_no "ORD1/1"
lineno "   1"
16 "P"
18 "W1"
22 "WIDGET"
78 "D"
202 4.0
210 4.0
218 4.0
250 40.0
499 1.0
507 4.0
515 4.0
523 4.0
table oporigx.m
row
  0 "ORD1         1"
  16 "ORD1         1"
  32 "ORD1                "
row
  0 "ORD1         2"
  16 "ORD1         2"
  32 "ORD1                "
row
  0 "ORD1         3"
  16 "ORD1         3"
  32 "ORD1      S1        "
row
  0 "ORD1/1       1"
  16 "ORD1         1"
  32 "ORD1                "
)";
  text.replace(text.find("@O"), 2, std::string(1, original_status));
  text.replace(text.find("@P"), 2, std::string(1, part_status));
  return text;
}
