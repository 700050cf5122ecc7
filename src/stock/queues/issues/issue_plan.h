// Inside the stock library: the questions of an issue put off through the
// caller's turns (issue_questions.h) and the plans the batch selection
// screen leaves for an issue run again.
#pragma once

#include <functional>
#include <string>
#include <vector>

bool IssueQuestionPutOffNow();
bool IssueQuestionAnswer(const std::string& name, int* answer);
void IssueQuestionPutOff(const std::string& name, std::function<int()> ask);
// How many questions the issues have put off in the run: an issue that
// sees it grow stops where it stands, writing nothing more.
int IssueQuestionsPutOff();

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

// Keeps the plan for the issue run again: its number (above 0).
int KeepIssuePlan(IssuePlan plan);
// The plan kept under the number; null when none is.
const IssuePlan* KeptIssuePlan(int number);
