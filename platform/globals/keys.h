// Function key numbers as the screen library reports them.
#pragma once

namespace fkey {
constexpr int none = 0;
constexpr int abandon = 1;   // F1
constexpr int lookup = 2;    // F2
constexpr int f3 = 3, f4 = 4, f5 = 5, f6 = 6, f7 = 7, f8 = 8;
constexpr int accept = 9;    // F9
constexpr int f10 = 10, f11 = 11, f12 = 12, f13 = 13, f14 = 14, f15 = 15, f16 = 16;
constexpr int confirm = 31;  // the confirm (return) key
constexpr int left = 33, right = 34, up = 35, down = 36;
}  // namespace fkey
