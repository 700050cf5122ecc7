// The argument of a suite command taken apart, and the end of a command
// that refuses it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The argument's comma-separated parts; missing ones are empty.
std::vector<std::string> command_parts(const char* argument, std::size_t count);

// Ends a command that could not do what its argument asked: with the
// status given (a refused argument or document), or as a failure when a
// table's file failed on the way (an unreadable row is no unknown code).
[[noreturn]] void command_refused(int status);
