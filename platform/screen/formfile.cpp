// Form definition files: parsing and look-up by module and program.
#include "platform/screen/formfile.h"

#include <fstream>
#include <sstream>

#include "platform/core/output/resources.h"
#include "platform/screen/vscreen.h"

namespace {

// Splits a line into words; "..." is one word with \" and \\ inside; "#"
// outside quotes starts a comment.
bool split_words(const std::string& line, std::vector<std::string>& words, std::string& error) {
  // Turns form definition text into FormModel objects and finds a form by name. load_form goes
  // through the candidate files, has parse_forms read those not yet cached, and copies out the
  // first match. parse_forms splits each line into words, handles "form" and "end" itself and
  // passes other items to parse_item. Failures come back as false with a reason, to which
  // parse_forms adds the source and line number.
  std::size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      std::string word;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        // A backslash takes the next character literally, whatever it is, so an escaped quote does
        // not close the word.
        if (line[i] == '\\' && i + 1 < line.size()) {
          word += line[i + 1];
          i += 2;
        } else if (line[i] == '"') {
          closed = true;
          ++i;
          break;
        } else {
          word += line[i++];
        }
      }
      // The comma sets the error and then yields false, a pattern used throughout the parser.
      if (!closed) return error = "unclosed quote", false;
      words.push_back(word);
    } else {
      // An unquoted word runs to the next blank, so a # or a quote inside it is an ordinary
      // character: a#b is one word.
      std::size_t end = line.find_first_of(" \t", i);
      words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? line.size() : end;
    }
  }
  return true;
}

bool to_int(const std::string& word, int& value) {
  // Four digits at most keep the sum far from overflow. Signs are refused below, so results run
  // from 0 to 9999.
  if (word.empty() || word.size() > 4) return false;
  value = 0;
  for (char c : word) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

bool place_ok(int line, int column, int width) {
  // The last column taken is column + width - 1: width 5 at column 10 ends at 14. Width 0 is
  // allowed for empty texts.
  return line >= 1 && line <= SCREEN_LINES && column >= 1 && width >= 0 && column + width - 1 <= SCREEN_COLUMNS;
}

bool parse_item(const std::vector<std::string>& w, FormModel& form, std::string& error) {
  const std::string& kind = w[0];
  int line = 0, column = 0, width = 0, rows = 0;
  if (kind == "text" || kind == "option") {
    if (w.size() != 4 || !to_int(w[1], line) || !to_int(w[2], column))
      return error = kind + " wants: " + kind + " LINE COLUMN \"TEXT\"", false;
    if (!place_ok(line, column, static_cast<int>(w[3].size()))) return error = "outside the screen", false;
    if (kind == "text")
      form.texts.push_back({line, column, w[3]});
    else
      form.options.push_back({line, column, w[3]});
    return true;
  }
  if (kind == "field" || kind == "array") {
    bool array = kind == "array";
    // Counts the words including the keyword and, for an array, ROWS; an init text adds exactly
    // two more.
    std::size_t fixed = array ? 6 : 5;
    // The size test comes first, so the words indexed after it exist.
    bool ok = w.size() >= fixed && to_int(w[2], line) && to_int(w[3], column) && to_int(w[4], width) &&
              (!array || to_int(w[5], rows));
    bool init_ok = w.size() == fixed || (w.size() == fixed + 2 && w[fixed] == "init");
    if (!ok || !init_ok || width < 1 || (array && rows < 1))
      return error = array ? "array wants: array NAME LINE COLUMN WIDTH ROWS [init \"TEXT\"]"
                           : "field wants: field NAME LINE COLUMN WIDTH [init \"TEXT\"]",
             false;
    if (!place_ok(line, column, width) || line + std::max(rows, 1) - 1 > SCREEN_LINES)
      return error = "outside the screen", false;
    if (form.find(w[1])) return error = "field " + w[1] + " defined twice", false;
    form.fields.push_back({w[1], line, column, width, rows, w.size() > fixed ? w[fixed + 1] : ""});
    return true;
  }
  return error = "unknown item \"" + kind + "\"", false;
}

}  // namespace

// The pointer leads into the fields vector and is invalid once fields are added or the model goes
// away.
const FormField* FormModel::find(std::string_view field) const {
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

bool parse_forms(const std::string& text, const std::string& source, std::map<std::string, FormModel>& forms,
                 std::string& error) {
  std::istringstream in(text);
  std::string line;
  int line_no = 0;
  FormModel* current = nullptr;
  auto fail = [&](const std::string& why) {
    error = source + ":" + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    ++line_no;
    // Files with Windows line ends would otherwise carry the carriage return into the last word.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> words;
    std::string why;
    if (!split_words(line, words, why)) return fail(why);
    if (words.empty()) continue;
    if (words[0] == "form") {
      if (current) return fail("form " + current->name + " has no end");
      if (words.size() != 2) return fail("form wants: form NAME");
      if (forms.count(words[1])) return fail("form " + words[1] + " defined twice");
      // A map does not move its elements, so the pointer holds while further forms are added. It
      // also marks that a form is open, until "end" clears it.
      current = &forms[words[1]];
      current->name = words[1];
    } else if (words[0] == "end") {
      if (!current || words.size() != 1) return fail("end without form");
      current = nullptr;
    } else {
      if (!current) return fail("item outside a form");
      if (!parse_item(words, *current, why)) return fail(why);
    }
  }
  // Catches a last form that is still open when the text runs out.
  if (current) return fail("form " + current->name + " has no end");
  return true;
}

// Gives 1 when the form is found, 0 when no candidate file has it and -1 when a file does not
// parse, which ends the search at once with error set.
int load_form(const char* module, const char* program, const char* name, FormModel& form, std::string& error) {
  // Lives as long as the program, so a file changed after its first successful load is not read
  // again.
  static std::map<std::string, std::map<std::string, FormModel>> cache;  // by file path
  for (const std::string& path : resource_files("forms", module, program, ".frm")) {
    auto it = cache.find(path);
    if (it == cache.end()) {
      std::ifstream in(path);
      std::stringstream text;
      text << in.rdbuf();
      std::map<std::string, FormModel> forms;
      // Returns before the file enters the cache, so the next call reads it afresh.
      if (!parse_forms(text.str(), path, forms, error)) return -1;
      it = cache.emplace(path, std::move(forms)).first;
    }
    auto found = it->second.find(name ? name : "");
    if (found != it->second.end()) {
      // The caller gets a copy, and changing it leaves the cached form as it was.
      form = found->second;
      return 1;
    }
  }
  return 0;
}
