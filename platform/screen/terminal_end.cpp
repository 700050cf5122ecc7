// The terminal end: draws the virtual screen with ncurses and maps the
// terminal's keys to the key numbers the programs test.
#include <curses.h>
#include <cstdio>

#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_end.h"

namespace {

class TerminalEnd : public ScreenEnd {
 public:
  // The screen goes to the controlling terminal, so that the program's own
  // standard output may be sent elsewhere.
  explicit TerminalEnd(std::FILE* tty) : tty_(tty) {
    set_escdelay(25);
    terminal_ = newterm(nullptr, tty_, tty_);
    if (!terminal_) return;
    cbreak();
    noecho();
    nonl();
    keypad(stdscr, TRUE);
  }
  ~TerminalEnd() override { close(); }

  void show(const std::vector<std::string>& lines, const std::vector<std::string>& highlights, int cursor_line,
            int cursor_column) override {
    for (int i = 0; i < static_cast<int>(lines.size()) && i < LINES; ++i) {
      mvaddnstr(i, 0, lines[i].c_str(), COLS);
      const std::string* marks = i < static_cast<int>(highlights.size()) ? &highlights[i] : nullptr;
      for (int c = 0; marks && c < static_cast<int>(marks->size()) && c < COLS; ++c)
        if ((*marks)[c] == '*') mvchgat(i, c, 1, A_REVERSE, 0, nullptr);
    }
    move(cursor_line - 1, cursor_column - 1);
    refresh();
  }

  bool next_input(ScreenInput& input, bool& starts_wait) override {
    starts_wait = true;
    for (;;) {
      int c = getch();
      if (c == ERR) return false;  // the terminal is gone
      if (map(c, input)) return true;
    }
  }

  void bell() override { beep(); }
  void close() override {
    if (terminal_) {
      endwin();
      delscreen(terminal_);
      terminal_ = nullptr;
    }
    if (tty_) std::fclose(tty_);
    tty_ = nullptr;
  }
  bool started() const { return terminal_ != nullptr; }
  bool is_terminal() const override { return true; }

 private:
  static bool map(int c, ScreenInput& input) {
    input = {};
    if (c >= KEY_F(1) && c <= KEY_F(16)) return input.key = c - KEY_F(0), true;
    switch (c) {
      case '\r': case '\n': case KEY_ENTER: input.key = fkey::confirm; return true;
      case KEY_LEFT: input.key = fkey::left; return true;
      case KEY_RIGHT: input.key = fkey::right; return true;
      case KEY_UP: case KEY_BTAB: input.key = fkey::up; return true;
      case KEY_DOWN: case '\t': input.key = fkey::down; return true;
      case KEY_PPAGE: input.key = pagekey::up; return true;
      case KEY_NPAGE: input.key = pagekey::down; return true;
      case KEY_BACKSPACE: case 127: case 8: input.key = editkey::backspace; return true;
      case 21: input.key = editkey::clear; return true;  // ctrl-U
      default: break;
    }
    if (c >= 32 && c < 127) return input.character = static_cast<char>(c), true;
    return false;
  }
  std::FILE* tty_;
  SCREEN* terminal_ = nullptr;
};

}  // namespace

std::unique_ptr<ScreenEnd> open_terminal_end(std::string& error) {
  std::FILE* tty = std::fopen("/dev/tty", "r+");
  if (!tty) {
    error = "no terminal to show the screen on: run at a terminal or give a keystroke script (-k FILE)";
    return nullptr;
  }
  auto end = std::make_unique<TerminalEnd>(tty);
  if (!end->started()) {
    error = "the terminal cannot be used (is TERM set?)";
    return nullptr;
  }
  return end;
}
