// The terminal end: draws the virtual screen with ncurses and maps the
// terminal's keys to the key numbers the programs test.
#include <curses.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_end.h"
#include "platform/screen/vscreen.h"

namespace {

bool screen_fits() { return LINES >= SCREEN_LINES && COLS >= SCREEN_COLUMNS; }

std::string too_small_text() {
  return "the terminal has " + std::to_string(LINES) + " lines of " + std::to_string(COLS) +
         " columns; the screens need " + std::to_string(SCREEN_LINES) + " lines of " +
         std::to_string(SCREEN_COLUMNS) + " columns";
}

// While the screen is on the terminal, what the run writes to a standard
// error that is the terminal is held, so that it does not land across the
// screen; it is written out when the screen is closed.
class HeldErrors {
 public:
  void hold() {
    if (!::isatty(STDERR_FILENO) || held_) return;
    std::fflush(stderr);
    held_ = std::tmpfile();
    saved_ = held_ ? ::dup(STDERR_FILENO) : -1;
    if (saved_ < 0 || ::dup2(::fileno(held_), STDERR_FILENO) < 0) release();
  }
  void release() {
    if (!held_) return;
    std::fflush(stderr);
    if (saved_ >= 0) {
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    std::rewind(held_);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, held_)) > 0;) std::fwrite(chunk, 1, n, stderr);
    std::fflush(stderr);
    std::fclose(held_);
    held_ = nullptr;
  }

 private:
  std::FILE* held_ = nullptr;
  int saved_ = -1;
};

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
    lines_ = lines, highlights_ = highlights, cursor_line_ = cursor_line, cursor_column_ = cursor_column;
    if (!screen_fits()) {
      // Made smaller during the run: say so, broken at blanks to the width,
      // rather than draw part of the screen.
      erase();
      std::string text = too_small_text() + ": make it larger";
      for (int row = 0; row < LINES && !text.empty(); ++row) {
        std::size_t cut = text.size();
        if (cut > static_cast<std::size_t>(COLS)) {
          cut = text.rfind(' ', COLS);
          if (cut == std::string::npos || cut == 0) cut = COLS;
        }
        mvaddnstr(row, 0, text.c_str(), static_cast<int>(cut));
        const std::size_t next = text.find_first_not_of(' ', cut);
        text = next == std::string::npos ? "" : text.substr(next);
      }
      refresh();
      return;
    }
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
      if (c == KEY_RESIZE) {
        clear();
        show(lines_, highlights_, cursor_line_, cursor_column_);
        continue;
      }
      if (screen_fits() && map(c, input)) return true;
    }
  }

  void bell() override { beep(); }
  void close() override {
    if (terminal_) {
      endwin();
      delscreen(terminal_);
      terminal_ = nullptr;
    }
    errors_.release();
    if (tty_) std::fclose(tty_);
    tty_ = nullptr;
  }
  bool started() const { return terminal_ != nullptr; }
  bool is_terminal() const override { return true; }
  void hold_errors() { errors_.hold(); }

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
  HeldErrors errors_;
  std::vector<std::string> lines_, highlights_;  // the screen last shown, drawn again after a resize
  int cursor_line_ = 1, cursor_column_ = 1;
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
  if (!screen_fits()) {
    error = too_small_text() + ": make it larger, or give a keystroke script (-k FILE)";
    return nullptr;
  }
  end->hold_errors();
  return end;
}
