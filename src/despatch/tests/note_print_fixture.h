// For the tests of despatch and ship notes: what a spool holds, how often a
// text stands in it, and the system keys every such company takes.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "platform/core/output/spool.h"

namespace note_fixture {

// The keys the print run and the routines it calls read.
inline constexpr const char* note_keys = R"(
system OP_INSTAL "YES"
system LEGALPAPER "NONE"
system BA_INSTAL "NO"
system WP_INSTAL "NO"
system CK_INSTAL "NO"
system OPPARTREL "NO"
system OPTECHPAGE ""
system RB_INSTAL "NO"
system PR_INSTAL "NO"
)";

inline std::string spool_text(int number) {
  std::stringstream text;
  text << std::ifstream(spool_path(number)).rdbuf();
  return text.str();
}

inline int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

}  // namespace note_fixture
