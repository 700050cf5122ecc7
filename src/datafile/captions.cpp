// Captions of code fields and label field names.
#include "src/datafile/captions.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"

namespace {
// Builds message keys and label field names from field names cut to a common length, and tests
// message texts for the missing-message mark.
constexpr int NAME_PART = 18;
constexpr int LABEL_BUFFERS = 20;
constexpr int LABEL_SIZE = NAME_PART + 3;  // name, "_:" and the terminator
}  // namespace

const char* code_msg(const char* name) {
  // A null name gives the bare key "c_".
  std::string key = "c_" + std::string(name ? name : "").substr(0, NAME_PART);
  return fmsg(key.c_str(), 0);
}

const char* field_label_name(const char* name) {
  static char buffers[LABEL_BUFFERS][LABEL_SIZE];
  static int next = 0;
  char* buffer = buffers[next];
  // The twenty-first call overwrites the first result.
  next = (next + 1) % LABEL_BUFFERS;
  std::snprintf(buffer, LABEL_SIZE, "%.*s_:", NAME_PART, name ? name : "");
  return buffer;
}

// Null counts as a text without the mark and gives 1.
int not_double_percent(const char* text) {
  return text && std::strncmp(text, "%%", 2) == 0 ? 0 : 1;
}
