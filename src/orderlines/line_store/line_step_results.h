// Results of the store steps of the line-step machine.
#pragma once

namespace line_step {
inline constexpr int stored = -99;
inline constexpr int back_four = -4;  // the store failed: the row goes back four steps
}  // namespace line_step
