// The end of a run: routines registered with onfinish run in the order they
// were added, then the process exits. Nothing registered may change the
// status code behind its caller.
#pragma once

using FinishRoutine = void (*)();

// The exit statuses of a run.
namespace exit_status {
constexpr int done = 0;
constexpr int failed = 1;        // ended on a fatal failure (aborterr)
constexpr int refused = 2;       // the command line or the command's argument was refused
constexpr int script_ended = 3;  // the keystroke script ran out
constexpr int with_errors = 4;   // the run's report holds errors (refused orders or lines)
}  // namespace exit_status

// onfinish(1, routine) adds a routine, onfinish(0, routine) removes it.
void onfinish(int add, FinishRoutine routine);

// Layers that hold resources for the whole run (open tables, the screen)
// register their release here: these run after every onfinish routine, the
// last registered first.
void onfinish_release(FinishRoutine routine);

// Runs the onfinish routines (each once, even if finish is re-entered from
// one of them), then the release routines, then exits with the code.
[[noreturn]] void finish(int code);
// What finish does before it exits, now, for a caller that has more to
// say before it ends the process; a later finish runs only routines added
// since.
void cleanup();

// A run that goes on after refusing part of its work (a document rolled
// back and reported) notes it: its normal end, finish(exit_status::done),
// then exits with exit_status::with_errors instead.
void note_run_errors();

// The run's number in its company (run_number.h): 1 to 99999, no other
// live process of the company has it; 0 when the store can give none (no
// company database, or its lock file failing), the status code left as it
// was. Names built from it keep all its digits: cut, two processes would
// share one name.
int uniqueno();
