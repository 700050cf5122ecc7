// The virtual character screen both ends show: a base page that the header and
// the forms draw on, the message and legend lines, and boxes (pop-ups, lists,
// browse windows) stacked above it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The screen fits the smallest terminal the programs run at: 80 x 24.
constexpr int SCREEN_LINES = 24;
constexpr int SCREEN_COLUMNS = 80;
constexpr int MOST_LEGENDS = 3;  // legend lines fkeys may set

// A framed box in the middle of the screen; the highlighted line (from 0)
// carries a ">" marker so that captures show it as the terminal does.
struct ScreenBox {
  std::string title;
  std::vector<std::string> lines;
  int highlight = -1;
};

class VirtualScreen {
 public:
  VirtualScreen();
  void clear();  // base page, message and boxes; the legends stay
  // How many times the page was cleared: what was drawn before the last
  // clear is no longer on the screen.
  unsigned clears() const { return clears_; }
  // Writes text at a 1-based position, cut or blank-padded to width (-1: as
  // is); the cells written are highlighted or not as asked.
  void put(int line, int column, std::string_view text, int width = -1, bool highlighted = false);
  // The ground of the page (the header): written like put, and shown again
  // where a form that covered it is taken off.
  void put_ground(int line, int column, std::string_view text, int width = -1);
  // Shows the ground again over width cells from the position.
  void uncover(int line, int column, int width);
  // The lines at the foot of the screen: the message (refusals and notes of
  // the input in progress) on a line of its own, then the legends in order
  // and the captions of the current form's keys, each after the one before
  // on its line when both fit there. They stand together over the page, the
  // last on the screen's last line; a text wider than the screen goes on
  // over further lines.
  void set_message(std::string text) { message_ = std::move(text); }
  void set_legends(std::vector<std::string> lines) { legends_ = std::move(lines); }
  void set_key_captions(std::string text) { captions_ = std::move(text); }
  const std::string& message() const { return message_; }
  std::vector<std::string> foot_lines() const;

  int push_box(ScreenBox box);  // returns its id
  void replace_box(int id, ScreenBox box);
  void pop_box(int id);
  void set_cursor(int line, int column) { cursor_line_ = line, cursor_column_ = column; }
  int cursor_line() const { return cursor_line_; }
  int cursor_column() const { return cursor_column_; }

  // The screen as it is seen: SCREEN_LINES lines of SCREEN_COLUMNS characters.
  std::vector<std::string> compose() const;
  // The highlighted cells of the page that no box covers: SCREEN_LINES lines
  // of SCREEN_COLUMNS characters, '*' on a highlighted cell, else blank.
  std::vector<std::string> compose_highlights() const;

 private:
  std::vector<std::string> page_;
  std::vector<std::string> ground_;  // the page as the header left it
  std::vector<std::string> highlights_;  // '*' on the page's highlighted cells
  std::string message_, captions_;
  std::vector<std::string> legends_;
  struct Stacked {
    int id;
    ScreenBox box;
  };
  std::vector<Stacked> boxes_;
  int next_id_ = 1;
  int cursor_line_ = 1, cursor_column_ = 1;
  unsigned clears_ = 0;
};

VirtualScreen& vscreen();
