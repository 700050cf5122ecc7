// Why a stopped order waits, and what moves it on: the texts the release
// reports for an order it holds and that other programs give when they
// refuse such an order.
#pragma once

#include <string>

// Why an order of the status waits: a forward order ("1"), credit stopped
// ("2"), credit stopped and short of stock ("3"), a back order short of
// stock ("4"); empty for any other status.
std::string stopped_order_why(char status);

// What moves an order of the status on, for a program that refuses it: the
// release of stopped orders, and for a back order the split of what is
// allocated at order entry's completion; empty for any other status.
std::string stopped_order_way_on(char status);
