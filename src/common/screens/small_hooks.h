// Small hooks other programs lean on: a pop-up by message key, the defaults
// of the expense code look-ups, and the switch that has the technical-text
// printing copy its lines to a second destination.
#pragma once

// fpopmsg of the key without texts.
void pop_message(const char* key);

// The expense/revenue look-ups offer expense codes ("E") at level 2 (codes
// that hold a hyphen).
void expense_lookup_defaults();

// The technical-text echo, read by the technical-text printing.
struct TechTextEcho {
  int on = 0;                       // -1 on, 0 off
  const char* destination = nullptr;  // the print form of the copy
  char* buffer = nullptr;
  int lines = 0;                    // lines copied so far
};
const TechTextEcho& tech_text_echo_state();
// With on set: switched on (-1) with the destination and buffer, the line
// count back at 0; otherwise off (0). The new switch.
int tech_text_echo(int on, const char* destination, char* buffer);
