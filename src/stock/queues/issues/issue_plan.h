// The plans the batch selection screen leaves for an issue run again,
// kept as the text answer of its question (stock_questions.h).
#pragma once

#include <string>
#include <vector>

// One record a round of the screen chose, split as the screen would issue
// it: the part from the line's allocation on the record, the part from the
// project's reservation and the part from its free quantity.
struct PlannedBatch {
  std::string key;
  double allocated = 0;
  double reserved = 0;
  double free = 0;
  double quantity() const { return allocated + reserved + free; }
};

// What the screen was left with: the records chosen in the order issued,
// the key that ended it (1 abandoned, 4 the rest automatically, 9 done),
// whether the reversal was abandoned, whether bins were left out, and the lot and pallet a search
// found for the rest issued automatically.
struct IssuePlan {
  std::vector<PlannedBatch> batches;
  int ended = 1;
  bool abandon_reverse = false;
  bool bins_off = false;  // F6: batches chosen without bins
  bool lot_pallet_filter = false;
  std::string lot, pallet;
};

// The answer of the issue's way question as text: the key, and with F8 or
// F6 the plan the screen was left with.
std::string IssueAnswerText(int key, const IssuePlan* plan);
// The key and, where the text holds one, the plan; false when the text is
// not such an answer.
bool IssueAnswerOfText(const std::string& text, int* key, IssuePlan* plan, bool* planned);
