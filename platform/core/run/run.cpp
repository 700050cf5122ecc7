// onfinish routines and the end of a run.
#include "platform/core/run/run.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {
std::vector<FinishRoutine>& routines() {
  static std::vector<FinishRoutine> list;
  return list;
}
bool& errors_noted() {
  static bool noted = false;
  return noted;
}
std::vector<FinishRoutine>& releases() {
  static std::vector<FinishRoutine> list;
  return list;
}

// Runs and empties a list, taking each routine off before running it, so that
// a routine that ends the run itself (finish inside finish) never runs twice.
void run_once(std::vector<FinishRoutine>& list, bool newest_first) {
  while (!list.empty()) {
    FinishRoutine routine = newest_first ? list.back() : list.front();
    list.erase(newest_first ? list.end() - 1 : list.begin());
    routine();
  }
}
}  // namespace

void onfinish_release(FinishRoutine routine) {
  auto& list = releases();
  if (std::find(list.begin(), list.end(), routine) == list.end()) list.push_back(routine);
}

void onfinish(int add, FinishRoutine routine) {
  auto& list = routines();
  auto found = std::find(list.begin(), list.end(), routine);
  if (add) {
    if (found == list.end()) list.push_back(routine);
  } else if (found != list.end()) {
    list.erase(found);
  }
}

void note_run_errors() { errors_noted() = true; }

void cleanup() {
  run_once(routines(), false);
  run_once(releases(), true);
}

void finish(int code) {
  if (code == exit_status::done && errors_noted()) code = exit_status::with_errors;
  cleanup();
  std::exit(code);
}

