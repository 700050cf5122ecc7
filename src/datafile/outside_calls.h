// Calls the data file layer makes into the screen library, the run's log and
// the sleeper, each one replaceable entry so that tests can watch what would
// be shown and answer for the operator.
#pragma once

#include <string>
#include <vector>

#include "platform/core/run/companies.h"

struct DatafileOutsideCalls {
  // A pop-up list of lines that waits for a key; f1_f9_only allows only F1
  // and F9, else only the confirm key. Answers the key pressed.
  int (*pop_lines)(const std::vector<std::string>& lines, bool f1_f9_only);
  // The deletion confirmation of a row: non-zero for yes.
  int (*confirm_delete)(int handle, const char* text);
  // A browse over the company directory starting at code; the selection
  // routine (or null) filters rows. Non-zero and the code in code when the
  // operator chose one with F9.
  int (*browse_companies)(char* code, int (*select)(const workdir_rec* company));
  // The key-top label of a function key ("RETURN" for the confirm key).
  const char* (*key_label)(int key);
  // Two lines to the log of a run without an operator.
  void (*log_lines)(const char* first, const char* second);
  // Waits n seconds before a lock is tried again.
  void (*sleep_seconds)(int seconds);
};

// The calls in force; callers change single entries.
DatafileOutsideCalls& datafile_outside_calls();

// A message by key with its texts, shown in pop_lines: at once with no
// transaction open, else once the run transaction has ended (a pop-up inside
// it would hold the transaction's rows for as long as it stood).
void datafile_tell(const char* key, const std::vector<std::string>& texts = {});
