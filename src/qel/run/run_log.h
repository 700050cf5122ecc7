// What a report run tells its operator and the system log: progress lines
// (a pop-up with a screen, else the terminal line rewritten in place) and
// the log entries of a run's start, end and the lines it writes.
#pragma once

namespace qel {

struct run_flags {
  bool operator_present = false;  // the run has a screen
  bool progress = false;          // progress display on
  bool logging = true;            // system-log entries on
  const char* report_name = "";
};

run_flags& run_settings();

// Shows "what: state" when the progress display is on.
void progress(const char* what, const char* state);
void start_log(const char* report_name);
void end_log(const char* report_name);
void update_log(const char* report_name, const char* text);
// The terminal line's rewrite: the text that turns the line shown into the
// new one (backspaces over the differing tail, blanks over a longer old
// line); the shown line becomes the new one.
const char* progress_rewrite(const char* line);
void progress_reset();

}  // namespace qel
