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

// One record a round of the screen chose, with the quantity and the part of
// it from the project's reservation, as the screen would issue it.
struct PlannedBatch {
  std::string key;
  double quantity = 0;
  double reserved = 0;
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
