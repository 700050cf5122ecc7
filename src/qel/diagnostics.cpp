// The report language's message writer.
#include "src/qel/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unordered_set>

#include "platform/core/run/run.h"
#include "platform/screen/popups.h"
#include "src/qel/input/row_file.h"
#include "src/qel/state.h"

namespace qel {

namespace {

// Formats into a fixed field, cutting what does not fit.
void diagnostics_format(char* field, std::size_t size, const char* format, std::va_list args) {
  std::va_list copy;
  va_copy(copy, args);
  std::vsnprintf(field, size, format, copy);
  va_end(copy);
}

void diagnostics_report(const char* label, const char* position, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  qel_report(label, position, format, args);
  va_end(args);
}

// Room for a source's name, its line and column.
constexpr std::size_t position_text_size = 320;

[[noreturn]] void diagnostics_abandon(const char* format, std::va_list args) {
  char where[position_text_size];
  position_text(where, sizeof where);
  if (state().error_count != 0) {
    diagnostics_report("compiler", where, "errors too severe; compilation abandoned");
  } else {
    qel_report("compiler", where, format, args);
  }
  qel_exit(1);
}

}  // namespace

void qel_report(const char* label, const char* position, const char* format, std::va_list args) {
  if (state().errors_in_popups) {
    char title[40];
    char text[100];
    std::snprintf(title, sizeof title, label ? "ZEZ %s" : "ZEZ error", label);
    diagnostics_format(text, sizeof text, format, args);
    if (position) poplist_list({title, position, "", text});
    else poplist_list({title, "", text});
    return;
  }
  if (label) std::fprintf(stderr, "%s: ", label);
  if (position) std::fprintf(stderr, "%s: ", position);
  std::va_list copy;
  va_copy(copy, args);
  std::vfprintf(stderr, format, copy);
  va_end(copy);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void qel_fatal(int status, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  qel_report("fatal error", nullptr, format, args);
  va_end(args);
  qel_exit(status);
}

void qel_runtime_error(int line, const char* format, ...) {
  const int at = line != 0 ? line : state().statement_line;
  char where[32];
  std::snprintf(where, sizeof where, "Line %d", at);
  std::va_list args;
  va_start(args, format);
  qel_report("runtime error", at != 0 ? where : nullptr, format, args);
  va_end(args);
  qel_exit(1);
}

void qel_message(int status, const char* label, const char* position, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  qel_report(label, position, format, args);
  va_end(args);
  if (status >= 0) qel_exit(status);
}

void qel_warning(const char* position, const char* format, ...) {
  if (!std::getenv("TESTING")) return;
  std::va_list args;
  va_start(args, format);
  qel_report("warning", position, format, args);
  va_end(args);
}

void qel_exit(int status) {
  // What the run compiled and read goes with it: its sources, plans (with
  // their inputs' record-value files) and caches, and the tables it
  // described. Then the run's other record-value files, whether or not
  // their finish routine is still registered; outside a report run there
  // are none, and the calling program ends as finish ends it.
  run_state_reset();
  rf_cleanup();
  finish(status);
}

namespace {

void comp_error_list(const char* format, std::va_list args) {
  char where[position_text_size];
  position_text(where, sizeof where);
  qel_report(nullptr, where, format, args);
  ++state().error_count;
}

}  // namespace

void comp_error(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  comp_error_list(format, args);
  va_end(args);
}

void lexer_error(const char* format, ...) {
  pushpos(state().lexer_position);
  std::va_list args;
  va_start(args, format);
  comp_error_list(format, args);
  va_end(args);
  pospop();
}

void comp_warning(const char* format, ...) {
  if (!std::getenv("TESTING")) return;
  char where[position_text_size];
  position_text(where, sizeof where);
  std::va_list args;
  va_start(args, format);
  qel_report("warning", where, format, args);
  va_end(args);
}

void comp_abandon(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  diagnostics_abandon(format, args);
}

void bad_tree(const char* routine) { comp_abandon("bad tree in %s", routine); }

void pushpos(const source_position& position) {
  interpreter_state& s = state();
  if (s.position_depth >= kPositionStackSize) comp_abandon("excessive recursion (pushpos)");
  s.saved_positions[s.position_depth++] = current_position();
  s.node_position = position;
}

void pospop() {
  interpreter_state& s = state();
  if (s.position_depth - 1 < 0) comp_abandon("pospop");
  s.node_position = s.saved_positions[--s.position_depth];
}

source_position current_position() {
  const interpreter_state& s = state();
  return s.position_depth > 0 ? s.node_position : s.token_position;
}

char* position_text(char* buffer, std::size_t size) {
  const source_position at = current_position();
  const std::vector<std::string>& names = state().source_names;
  const char* name = at.file < names.size() ? names[at.file].c_str() : "";
  std::size_t used = 0;
  buffer[0] = '\0';
  const auto add = [&](const char* format, auto value) {
    if (used >= size) return;
    const int n = std::snprintf(buffer + used, size - used, format, value);
    used = n < 0 ? size : std::min(size, used + static_cast<std::size_t>(n));
  };
  if (*name) add("\"%s\"", name);
  if (at.line != 0) {
    if (*name) add("%s", ", ");
    add("line %d", static_cast<int>(at.line));
    if (at.column != 0) add(", column %d", static_cast<int>(at.column));
  }
  return buffer;
}

int has_nonblank(const char* text) {
  for (const char* p = text; p && *p; ++p) {
    if (*p != ' ') return 1;
  }
  return 0;
}

namespace {

// The blocks of the compile and the run: type nodes, names and the string
// table live until the run ends, held here rather than lost. The set itself
// is never destroyed, so it still holds them while the process exits.
std::unordered_set<void*>& qel_blocks() {
  static auto* blocks = new std::unordered_set<void*>;
  return *blocks;
}

}  // namespace

// The C heap directly: the core library's allocator ends the run with its
// own message, and the report language names what it was making.
void* qel_alloc(std::size_t size, const char* what) {
  void* block = std::malloc(size ? size : 1);
  if (!block) {
    comp_error("no memory for %s; processing abandoned", what);
    qel_exit(1);
  }
  qel_blocks().insert(block);
  return block;
}

void* qel_realloc(void* block, std::size_t size, const char* what) {
  void* grown = std::realloc(block, size ? size : 1);
  if (!grown) {
    comp_error("no memory for %s; processing abandoned", what);
    qel_exit(1);
  }
  if (block) qel_blocks().erase(block);
  qel_blocks().insert(grown);
  return grown;
}

char* qel_strsave(const char* text) {
  const char* from = text ? text : "";
  auto* copy = static_cast<char*>(qel_alloc(std::strlen(from) + 1, "name"));
  std::strcpy(copy, from);
  return copy;
}

void qel_free(void* block) {
  if (block) qel_blocks().erase(block);
  std::free(block);
}

}  // namespace qel
