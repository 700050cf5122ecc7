// Sources are kept in a stack of records; the reader's position is mirrored
// into the interpreter state, where the messages find it.
#include "src/qel/compile/source.h"

#include <cstring>
#include <string>
#include <vector>

#include "platform/core/run/files.h"
#include "src/qel/compile/block_file.h"
#include "src/qel/diagnostics.h"
#include "src/qel/state.h"

namespace qel {
namespace {

enum class source_kind { file, block, text };

struct input_source {
  source_kind kind = source_kind::file;
  std::FILE* file = nullptr;
  block_handle* block = nullptr;
  const char* next = nullptr;  // the string's next character
  // -1 marks the slot as empty, which is why src_ungetc must not store it.
  int pushed_back = -1;
  source_position at{1, 0, 0};
  source_position line_end{};  // the end of the previous line
};

struct reader_state {
  std::vector<input_source> stack;
  // Block files are counted as well; strings are not, so the depth limit does not apply to them.
  int depth = 0;                // file sources open
  int reading_include_name = 0;
  std::vector<std::string> include_dirs;  // newest first
};

reader_state& reader() {
  thread_local reader_state r;
  return r;
}

void source_mirror() {
  auto& r = reader();
  // When the stack is empty the last position stays, so later messages still have a place to name.
  if (!r.stack.empty()) state().reader_position = r.stack.back().at;
}

void source_push(input_source source, const char* name) {
  auto& names = state().source_names;
  if (names.size() >= static_cast<std::size_t>(kSourceNameLimit)) {
    lexer_error("too many `include' files used");
    qel_exit(1);
  }
  // Each push adds a name and src_pop leaves it in the table, so the index in a position stored
  // earlier stays valid. The limit therefore counts sources pushed, not sources open.
  names.emplace_back(name ? name : "");
  source.at = {1, 0, static_cast<std::uint16_t>(names.size() - 1)};
  reader().stack.push_back(source);
  source_mirror();
}

int source_raw_read(input_source& s) {
  if (s.kind == source_kind::text) {
    if (*s.next == '\0') return -1;
    // The cast keeps high bytes apart from the end mark: 0xFF comes back as 255, not as -1.
    return static_cast<unsigned char>(*s.next++);
  }
  if (s.kind == source_kind::block) return block_getc(s.block);
  const int c = std::fgetc(s.file);
  // A file that fails part way (a directory, a device error) is never taken
  // for the end of the report.
  if (c == EOF && std::ferror(s.file)) {
    qel_fatal(1, "cannot read %s file \"%s\"", reader().stack.size() > 1 ? "include" : "report",
              source_name(s.at.file));
  }
  return c;
}

}  // namespace

void src_push_file(std::FILE* file, const char* name) {
  auto& r = reader();
  // With a limit of 8 the eighth source is refused, since 7 + 1 >= 8. The reader owns the file
  // from the call on, so it is closed on refusal too, unless it is the standard input.
  if (r.depth + 1 >= kSourceDepthLimit) {
    if (file != stdin) tclose(file);
    lexer_error("`include' files nested too deeply (limit: %d)", kSourceDepthLimit);
    qel_exit(1);
  }
  input_source s;
  s.file = file;
  source_push(s, name);
  ++r.depth;
}

void src_push_block(block_handle* block, const char* name) {
  auto& r = reader();
  if (r.depth + 1 >= kSourceDepthLimit) {
    block_close(block);
    lexer_error("`include' files nested too deeply (limit: %d)", kSourceDepthLimit);
    qel_exit(1);
  }
  input_source s;
  s.kind = source_kind::block;
  s.block = block;
  source_push(s, name);
  ++r.depth;
}

void src_push_string(const char* text, const char* name) {
  input_source s;
  s.kind = source_kind::text;
  // The text is not copied, so the caller must keep it alive until this source has ended.
  s.next = text ? text : "";
  source_push(s, name);
}

int src_getc() {
  auto& r = reader();
  for (;;) {
    if (r.stack.empty()) return -1;
    input_source& s = r.stack.back();
    int c;
    if (s.pushed_back != -1) {
      c = s.pushed_back;
      s.pushed_back = -1;
    } else {
      c = source_raw_read(s);
    }
    if (c == '\n') {
      s.line_end = s.at;
      ++s.at.line;
      s.at.column = 0;
    } else if (c == -1) {
      // The end lies at the end of the last line of text, not on the empty
      // line after a final newline.
      if (s.at.line >= 2 && s.at.column == 0) s.at = s.line_end;
      source_mirror();
      // The bottom source stays on the stack when it ends. While an include name is being read no
      // source is popped either, so a name cannot run on into the file below.
      if (r.reading_include_name || r.stack.size() == 1) return -1;
      // This destroys the record that s refers to, so the loop fetches the new top before it reads
      // again.
      src_pop();
      continue;
    } else {
      ++s.at.column;
    }
    source_mirror();
    return c;
  }
}

void src_ungetc(int character) {
  auto& r = reader();
  if (character == -1 || r.stack.empty()) return;
  input_source& s = r.stack.back();
  s.pushed_back = character;
  if (character == '\n') {
    s.at = s.line_end;
  } else if (s.at.column > 0) {
    --s.at.column;
  }
  source_mirror();
}

int src_pop() {
  auto& r = reader();
  if (r.stack.empty()) return 0;
  input_source& s = r.stack.back();
  if (s.kind == source_kind::file) {
    if (s.file != stdin) tclose(s.file);
    --r.depth;
  } else if (s.kind == source_kind::block) {
    block_close(s.block);
    --r.depth;
  }
  r.stack.pop_back();
  source_mirror();
  return r.stack.empty() ? 0 : 1;
}

const char* source_name(int index) {
  const auto& names = state().source_names;
  return index >= 0 && static_cast<std::size_t>(index) < names.size() ? names[index].c_str() : "";
}

void add_include_dir(const char* directory) {
  auto& dirs = reader().include_dirs;
  dirs.insert(dirs.begin(), directory ? directory : "");
}

void do_include() {
  constexpr std::size_t name_limit = 399;
  auto& r = reader();
  ++r.reading_include_name;
  int c = src_getc();
  while (c == ' ' || c == '\t') c = src_getc();
  if (c != '"' && c != '<') {
    lexer_error("`include' requires \"filename\" or <filename>");
    qel_exit(1);
  }
  const bool angled = c == '<';
  const int close = angled ? '>' : '"';
  std::string name;
  for (;;) {
    c = src_getc();
    // A backslash puts the next character into the name even if it is the closing delimiter; a
    // newline or the end of the source after it is still an error.
    if (c == '\\') c = src_getc();
    else if (c == close) break;
    if (c == '\n' || c == -1) {
      lexer_error("missing closing delimiter in `include'");
      qel_exit(1);
    }
    if (name.size() >= name_limit) {
      lexer_error("`include' name beginning \"%.20s\" is too long", name.c_str());
      qel_exit(1);
    }
    name.push_back(static_cast<char>(c));
  }
  --r.reading_include_name;
  bool first = true;
  for (const std::string& dir : r.include_dirs) {
    // An angled name skips the newest directory, a quoted one tries them all. With directories new
    // and old, <x> tries only old/x. An absolute name, or an empty directory, leaves the name as
    // it stands.
    if (angled && first) {
      first = false;
      continue;
    }
    first = false;
    const std::string path = name[0] != '/' && !dir.empty() ? dir + "/" + name : name;
    if (std::FILE* f = topen(path.c_str(), "r", 0)) {
      // The new source lies on top, so whatever follows the closing delimiter on the include line
      // is read after this file ends.
      src_push_file(f, path.c_str());
      return;
    }
  }
  lexer_error("cannot open include file \"%s\"", name.c_str());
  qel_exit(1);
}

void sources_reset() {
  auto& r = reader();
  // src_pop returns 0 on removing the last source, so the stack is empty when the loop ends.
  while (src_pop()) {
  }
  r = reader_state{};
}

}  // namespace qel
