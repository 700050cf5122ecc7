// The argument of a suite command taken apart.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The argument's comma-separated parts; missing ones are empty.
std::vector<std::string> command_parts(const char* argument, std::size_t count);
