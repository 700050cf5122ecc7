// The scripted end: reads a keystroke script (one entry per line) and hands
// it over input by input; each line read is one wait of the operator.
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/screen_end.h"

namespace {

// Parses the whole script before the run takes its first input, so an unknown key name makes the
// start fail instead of stopping a run halfway. open_script_end reads the file, parse_script turns
// its lines into entries, and ScriptEnd replays them in order. The first input of an entry is
// reported as a fresh wait, which is what makes the screen session count and capture a screen.
struct KeyName {
  const char* name;
  int key;
};
constexpr KeyName key_names[] = {
    {"ENTER", fkey::confirm}, {"LEFT", fkey::left},          {"RIGHT", fkey::right},
    {"UP", fkey::up},         {"DOWN", fkey::down},          {"PGUP", pagekey::up},
    {"PGDN", pagekey::down},  {"BS", editkey::backspace},    {"CLEAR", editkey::clear},
};

// Names match exactly, in capitals. Beyond the table, F1 to F16 are built digit by digit: "F12"
// gives 1, then 12; "F0" and "F17" are refused. On false, key is left as it was.
bool key_of(const std::string& name, int& key) {
  for (const auto& k : key_names)
    if (name == k.name) return key = k.key, true;
  if (name.size() >= 2 && name[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < name.size(); ++i) {
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
      n = n * 10 + (name[i] - '0');
    }
    if (n >= 1 && n <= 16) return key = n, true;
  }
  return false;
}

class ScriptEnd : public ScreenEnd {
 public:
  explicit ScriptEnd(std::vector<ScriptEntry> entries) : entries_(std::move(entries)) {}
  void show(const std::vector<std::string>&, const std::vector<std::string>&, int, int) override {}
  // For the entry "ab<F9>", 'a' comes with starts_wait true, 'b' and F9 with false. The step to
  // the next entry is made only when another input is asked for.
  bool next_input(ScreenInput& input, bool& starts_wait) override {
    starts_wait = false;
    while (entry_ < entries_.size() && pos_ >= entries_[entry_].inputs.size()) {
      ++entry_;
      pos_ = 0;
      fresh_ = true;
    }
    if (entry_ >= entries_.size()) return false;
    starts_wait = fresh_;
    fresh_ = false;
    input = entries_[entry_].inputs[pos_++];
    return true;
  }

 private:
  std::vector<ScriptEntry> entries_;
  std::size_t entry_ = 0, pos_ = 0;
  bool fresh_ = true;
};

}  // namespace

// A line is typed characters and <KEY> tokens; "<<" is a "<". A line that
// does not end with a key ends with <ENTER>. "#" starts a comment line.
bool parse_script(const std::string& text, std::vector<ScriptEntry>& entries, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  while (std::getline(in, line)) {
    ++line_no;
    // The file is opened in binary, so the carriage return of a CRLF line end would otherwise
    // count as a typed character.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Used only to skip blank and comment lines; leading blanks of other lines are typed as they
    // stand.
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    ScriptEntry entry{line_no, {}};
    bool ends_with_key = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '<' && i + 1 < line.size() && line[i + 1] == '<') {
        entry.inputs.push_back({0, '<'});
        ++i;
        ends_with_key = false;
      } else if (line[i] == '<') {
        std::size_t close = line.find('>', i);
        int key = 0;
        std::string name = close == std::string::npos ? "" : line.substr(i + 1, close - i - 1);
        if (close == std::string::npos || !key_of(name, key)) {
          error = "keystroke script line " + std::to_string(line_no) + ": unknown key \"" +
                  line.substr(i, close == std::string::npos ? std::string::npos : close - i + 1) + "\"";
          return false;
        }
        entry.inputs.push_back({key, 0});
        i = close;
        // The editing keys are negative and do not end a line: "AB<BS>" still gets the confirm key
        // after the backspace.
        ends_with_key = key > 0;
      } else {
        entry.inputs.push_back({0, line[i]});
        ends_with_key = false;
      }
    }
    if (!ends_with_key) entry.inputs.push_back({fkey::confirm, 0});
    entries.push_back(std::move(entry));
  }
  return true;
}

std::unique_ptr<ScreenEnd> open_script_end(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the keystroke script " + path + ": " + std::strerror(errno);
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::vector<ScriptEntry> entries;
  // A script without entries still opens; the first next_input then answers false.
  if (!parse_script(text.str(), entries, error)) return nullptr;
  return std::make_unique<ScriptEnd>(std::move(entries));
}
