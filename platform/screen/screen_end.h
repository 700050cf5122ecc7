// The two ends behind the virtual screen: the terminal (ncurses) and the
// keystroke script. Both hand the screen layer one input at a time.
#pragma once

#include <memory>
#include <string>
#include <vector>

// One input: a key number (function keys, confirm, arrows, page keys, or an
// editing key below), or a typed character when key is 0.
struct ScreenInput {
  int key = 0;
  char character = 0;
};

namespace editkey {
constexpr int backspace = -1;  // removes the last character of the field
constexpr int clear = -2;      // empties the field
}  // namespace editkey

class ScreenEnd {
 public:
  virtual ~ScreenEnd() = default;
  // Shows the composed screen with its highlighted cells ('*' in highlights;
  // the terminal draws it; the script keeps nothing, and the screen layer
  // composes the screen for a terminal alone).
  virtual void show(const std::vector<std::string>& lines, const std::vector<std::string>& highlights,
                    int cursor_line, int cursor_column) = 0;
  // The next input. starts_wait is true when the operator is being waited on
  // afresh; false answers "no more input" (the script has run out).
  virtual bool next_input(ScreenInput& input, bool& starts_wait) = 0;
  virtual void bell() {}
  virtual void close() {}
  virtual bool is_terminal() const { return false; }
};

// The ends. Both report a failure to start by returning null with the reason.
std::unique_ptr<ScreenEnd> open_script_end(const std::string& path, std::string& error);
std::unique_ptr<ScreenEnd> open_terminal_end(std::string& error);

// Script text to inputs, one entry per line (exposed for tests).
struct ScriptEntry {
  int line_no;
  std::vector<ScreenInput> inputs;
};
bool parse_script(const std::string& text, std::vector<ScriptEntry>& entries, std::string& error);
