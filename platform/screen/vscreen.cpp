// The virtual character screen: drawing on the base page and composing it
// with the message, legend and boxes.
#include "platform/screen/vscreen.h"

#include <algorithm>

namespace {
std::string blank_line() { return std::string(SCREEN_COLUMNS, ' '); }

// Screen cells hold printable single-byte characters only.
char shown(char c) { return static_cast<unsigned char>(c) < 32 || c == 127 ? ' ' : c; }

void overwrite(std::string& line, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t at = static_cast<std::size_t>(column - 1) + i;
    if (at >= line.size()) break;
    line[at] = shown(text[i]);
  }
}

// Draws the box over the lines; with cover_only, blanks the cells it covers.
void draw_box(std::vector<std::string>& lines, const ScreenBox& box, bool cover_only = false) {
  std::size_t inner = box.title.size() + 2;
  for (const auto& l : box.lines) inner = std::max(inner, l.size() + 2);
  inner = std::min<std::size_t>(inner, SCREEN_COLUMNS - 2);
  int height = static_cast<int>(box.lines.size()) + 2;
  int top = std::max(1, (SCREEN_LINES - 2 - height) / 2 + 1);
  int left = static_cast<int>((SCREEN_COLUMNS - inner - 2) / 2) + 1;
  std::string border = "+" + std::string(inner, '-') + "+";
  if (!box.title.empty()) {
    std::string title = " " + box.title.substr(0, inner - 2) + " ";
    border.replace(1 + (inner - title.size()) / 2, title.size(), title);
  }
  auto row = [&](int n, const std::string& text) {
    if (n >= 1 && n <= SCREEN_LINES) overwrite(lines[n - 1], left, cover_only ? std::string(text.size(), ' ') : text);
  };
  row(top, border);
  for (std::size_t i = 0; i < box.lines.size(); ++i) {
    std::string body = static_cast<int>(i) == box.highlight ? ">" : " ";
    body += box.lines[i];
    body.resize(inner, ' ');
    row(top + 1 + static_cast<int>(i), "|" + body + "|");
  }
  row(top + height - 1, "+" + std::string(inner, '-') + "+");
}
}  // namespace

VirtualScreen::VirtualScreen() { clear(); }

void VirtualScreen::clear() {
  page_.assign(SCREEN_LINES, blank_line());
  highlights_.assign(SCREEN_LINES, blank_line());
  message_.clear();
  boxes_.clear();
  ++clears_;
}

void VirtualScreen::put(int line, int column, std::string_view text, int width, bool highlighted) {
  if (line < 1 || line > SCREEN_LINES || column < 1) return;
  std::string cell(text);
  if (width >= 0) cell.resize(static_cast<std::size_t>(width), ' ');
  overwrite(page_[line - 1], column, cell);
  overwrite(highlights_[line - 1], column, std::string(cell.size(), highlighted ? '*' : ' '));
}

void VirtualScreen::set_legend(std::string first, std::string second) {
  legend_ = std::move(first);
  legend2_ = std::move(second);
}

int VirtualScreen::push_box(ScreenBox box) {
  boxes_.push_back({next_id_, std::move(box)});
  return next_id_++;
}

void VirtualScreen::replace_box(int id, ScreenBox box) {
  for (auto& s : boxes_)
    if (s.id == id) s.box = std::move(box);
}

void VirtualScreen::pop_box(int id) {
  boxes_.erase(std::remove_if(boxes_.begin(), boxes_.end(), [id](const Stacked& s) { return s.id == id; }),
               boxes_.end());
}

std::vector<std::string> VirtualScreen::compose() const {
  std::vector<std::string> lines = page_;
  auto line_text = [&](int n, const std::string& text) {
    if (text.empty()) return;
    lines[n - 1] = blank_line();
    overwrite(lines[n - 1], 1, text);
  };
  line_text(MESSAGE_LINE, message_);
  std::string second = legend2_;
  if (!captions_.empty()) second += (second.empty() ? "" : "  ") + captions_;
  line_text(LEGEND2_LINE, second);
  line_text(LEGEND_LINE, legend_);
  for (const auto& s : boxes_) draw_box(lines, s.box);
  return lines;
}

std::vector<std::string> VirtualScreen::compose_highlights() const {
  std::vector<std::string> lines = highlights_;
  std::string second = legend2_ + captions_;
  for (auto [n, text] : {std::pair{MESSAGE_LINE, &message_}, {LEGEND2_LINE, &second}, {LEGEND_LINE, &legend_}})
    if (!text->empty()) lines[n - 1] = blank_line();
  for (const auto& s : boxes_) draw_box(lines, s.box, true);
  return lines;
}

VirtualScreen& vscreen() {
  static VirtualScreen screen;
  return screen;
}
