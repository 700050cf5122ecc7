// The screen session of a run: which end is open, the capture file, the
// source location of the current wait, and the wait itself.
#pragma once

#include <string>

#include "platform/screen/screen_end.h"

struct ScreenOptions {
  std::string script_path;   // keystroke script; empty: the terminal
  std::string capture_path;  // where every screen waited on is written; empty: nowhere
};

// Opens the end for the run (and the capture), registers its release at the
// end of the run and shows fatal texts on it. False with the reason on failure.
bool screen_start(const ScreenOptions& options, std::string& error);

// The next input of the operator. At the start of each wait the screen is
// shown and, with a capture, written out under the current source location.
// A keystroke script that has run out ends the run with a non-zero status.
ScreenInput screen_input();

// Ends the screen of the run before its end: the terminal is given back
// (and the screen, unless quietly, captured a last time); a run that goes on
// shows nothing and never waits on the operator again.
void screen_leave(bool quietly);

void screen_show();  // draws the screen now (no wait)
void screen_bell();
// Source location of the next wait ("GETFIELD", source, line); a source
// path is shown by its file name alone.
void screen_set_location(const char* kind, const char* source, int line);
