// Program names for titles and reports.
#include "src/datafile/program_names.h"

#include "platform/core/run/program_info.h"

// Both lookups turn a null answer into an empty text, so callers can use the result without
// testing it.
const char* program_name2() {
  const char* name = getprogname();
  return name ? name : "";
}

const char* program_description(const char* program) {
  const char* description = prognamedesc(program);
  return description ? description : "";
}
