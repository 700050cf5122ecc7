// The virtual character screen: drawing on the base page and composing it
// with the message, legend and boxes.
#include "platform/screen/vscreen.h"

#include <algorithm>
#include <cctype>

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

// Adds the text to the lines, folded to the screen's width: a line breaks
// before the last key name ("F" and a digit) that starts within it, else at
// its last blank, so that no key of a long legend is cut off.
void fold(std::string text, std::vector<std::string>& lines) {
  const std::size_t width = SCREEN_COLUMNS;
  auto key_after = [&](std::size_t i) {
    return text[i] == ' ' && i + 2 < text.size() && text[i + 1] == 'F' &&
           std::isdigit(static_cast<unsigned char>(text[i + 2]));
  };
  while (text.size() > width) {
    std::size_t at = std::string::npos;
    for (std::size_t i = width; i > 0 && at == std::string::npos; --i)
      if (key_after(i)) at = i;
    if (at == std::string::npos) at = text.rfind(' ', width);
    if (at == std::string::npos || at == 0) at = width;
    std::string line = text.substr(0, at);
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(line);
    const std::size_t next = text.find_first_not_of(' ', at);
    text = next == std::string::npos ? "" : text.substr(next);
  }
  if (!text.empty()) lines.push_back(text);
}

// Draws the box over the lines; with cover_only, blanks the cells it covers.
void draw_box(std::vector<std::string>& lines, const ScreenBox& box, bool cover_only = false) {
  std::size_t inner = box.title.size() + 2;
  for (const auto& l : box.lines) inner = std::max(inner, l.size() + 2);
  inner = std::min<std::size_t>(inner, SCREEN_COLUMNS - 2);
  int height = static_cast<int>(box.lines.size()) + 2;
  int top = std::max(1, (SCREEN_LINES - 1 - height) / 2 + 1);  // centred above the last line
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
  ground_ = page_;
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

void VirtualScreen::put_ground(int line, int column, std::string_view text, int width) {
  if (line < 1 || line > SCREEN_LINES || column < 1) return;
  std::string cell(text);
  if (width >= 0) cell.resize(static_cast<std::size_t>(width), ' ');
  overwrite(ground_[line - 1], column, cell);
  put(line, column, cell);
}

void VirtualScreen::uncover(int line, int column, int width) {
  if (line < 1 || line > SCREEN_LINES || column < 1 || column > SCREEN_COLUMNS || width <= 0) return;
  put(line, column, std::string_view(ground_[line - 1]).substr(column - 1, static_cast<std::size_t>(width)));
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

std::vector<std::string> VirtualScreen::foot_lines() const {
  auto shown = [](const std::string& text) { return text.find_first_not_of(' ') != std::string::npos; };
  std::vector<std::string> lines, keys;
  // The legends and the captions in order, each after the one before on its
  // line when both fit there, so that they cover as few lines of the page as
  // they can.
  auto add = [&](const std::string& text) {
    if (!shown(text)) return;
    const std::string gap = "   ";
    if (!keys.empty() && keys.back().size() + gap.size() + text.size() <= SCREEN_COLUMNS)
      keys.back() += gap + text;
    else
      fold(text, keys);
  };
  for (const auto& text : legends_) add(text);
  add(captions_);
  if (shown(message_)) fold(message_, lines);
  lines.insert(lines.end(), keys.begin(), keys.end());
  if (lines.size() > SCREEN_LINES) lines.erase(lines.begin(), lines.end() - SCREEN_LINES);
  return lines;
}

std::vector<std::string> VirtualScreen::compose() const {
  std::vector<std::string> lines = page_;
  const std::vector<std::string> foot = foot_lines();
  const std::size_t first = lines.size() - foot.size();
  for (std::size_t n = 0; n < foot.size(); ++n) {
    lines[first + n] = blank_line();
    overwrite(lines[first + n], 1, foot[n]);
  }
  for (const auto& s : boxes_) draw_box(lines, s.box);
  return lines;
}

std::vector<std::string> VirtualScreen::compose_highlights() const {
  std::vector<std::string> lines = highlights_;
  const std::size_t foot = foot_lines().size();
  for (std::size_t n = lines.size() - foot; n < lines.size(); ++n) lines[n] = blank_line();
  for (const auto& s : boxes_) draw_box(lines, s.box, true);
  return lines;
}

VirtualScreen& vscreen() {
  static VirtualScreen screen;
  return screen;
}
