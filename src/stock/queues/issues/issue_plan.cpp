// The issue's answers kept as text: the key, and the plan of the batch
// selection screen, one line for its ending, its lot and pallet, then one
// line a record.
#include "src/stock/queues/issues/issue_plan.h"

#include <cstdio>
#include <sstream>

// Writes the text that IssueAnswerOfText reads back, so the order of lines and fields must match
// there. A null plan gives the key line alone, which the reader takes as an answer without a plan.
std::string IssueAnswerText(int key, const IssuePlan* plan) {
  std::string text = std::to_string(key) + "\n";
  if (!plan) return text;
  char line[160];
  std::snprintf(line, sizeof line, "%d %d %d %d\n", plan->ended, plan->abandon_reverse ? 1 : 0,
                plan->bins_off ? 1 : 0, plan->lot_pallet_filter ? 1 : 0);
  text += line;
  text += plan->lot + "\n" + plan->pallet + "\n";
  for (const PlannedBatch& batch : plan->batches) {
    // Seventeen significant digits bring each double back unchanged. The blank after the third
    // number separates it from the key, which runs to the end of the line.
    std::snprintf(line, sizeof line, "%.17g %.17g %.17g ", batch.allocated, batch.reserved, batch.free);
    text += line + batch.key + "\n";
  }
  return text;
}

// The text is read into a local plan and moved out only at the end, so a malformed line leaves the
// caller's plan as it was, though the key may already be set.
bool IssueAnswerOfText(const std::string& text, int* key, IssuePlan* plan, bool* planned) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || std::sscanf(line.c_str(), "%d", key) != 1) return false;
  *planned = false;
  if (!std::getline(in, line)) return true;
  IssuePlan read;
  int abandon = 0, bins_off = 0, filter = 0;
  if (std::sscanf(line.c_str(), "%d %d %d %d", &read.ended, &abandon, &bins_off, &filter) != 4) return false;
  read.abandon_reverse = abandon != 0;
  read.bins_off = bins_off != 0;
  read.lot_pallet_filter = filter != 0;
  if (!std::getline(in, read.lot) || !std::getline(in, read.pallet)) return false;
  while (std::getline(in, line)) {
    PlannedBatch batch;
    int used = 0;
    // The %n is not counted in the result, hence 3; it gives the offset where the key starts. For
    // "5 0 2.5 01ABC" used is 8 and the key "01ABC".
    if (std::sscanf(line.c_str(), "%lf %lf %lf %n", &batch.allocated, &batch.reserved, &batch.free, &used) != 3 ||
        used <= 0)
      return false;
    batch.key = line.substr(static_cast<std::size_t>(used));
    read.batches.push_back(std::move(batch));
  }
  *plan = std::move(read);
  *planned = true;
  return true;
}
