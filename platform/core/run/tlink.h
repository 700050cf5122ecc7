// Running another program: the command line is split into words here (never
// handed to a shell), the program runs as a child process and the caller
// waits for it.
#pragma once

#include <string>
#include <vector>

// t_link(command line, 0): runs the program and returns its exit status,
// also left in the status code. A program ended by a signal gives 128 plus
// the signal number; a command line that cannot be split or a program that
// cannot be started gives -1. A name without "/" is looked for on PATH.
int t_link(const char* command, int flag);

// Splits a command line into words: blanks separate them, "..." and '...'
// keep blanks inside a word (the quotes are dropped), a backslash outside
// single quotes takes the next character as it stands. False when a quote
// is left open or a backslash ends the line.
bool split_command_line(const char* command, std::vector<std::string>& words);
