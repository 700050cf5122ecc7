// Amounts in words: the language file's number rules and special words,
// the speaking of the integer part and the decimals, and the layout of the
// words over the print lines.
#include "src/cheques/letters/amount_words.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/output/print.h"
#include "platform/core/output/printlog.h"
#include "platform/core/output/sysopen.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"

namespace {

const dictionary::Registration lang_definition({
    -1, "language_words", "loclang.m", "", "Number rules of the amounts in words", 'S', sizeof(lang_row),
    {DICTIONARY_FIELD("number", 1, lang_row, number),
     DICTIONARY_FIELD("multiplier", 1, lang_row, multiplier),
     DICTIONARY_FIELD("count_op1", 1, lang_row, count_op1),
     DICTIONARY_FIELD("count_op2", 1, lang_row, count_op2),
     DICTIONARY_FIELD("count_operand1", 1, lang_row, count_operand1),
     DICTIONARY_FIELD("count_operand2", 1, lang_row, count_operand2),
     DICTIONARY_FIELD("divisor_offset", 1, lang_row, divisor_offset),
     DICTIONARY_FIELD("word", 1, lang_row, word),
     DICTIONARY_FIELD("remainder_op1", 1, lang_row, remainder_op1),
     DICTIONARY_FIELD("remainder_op2", 1, lang_row, remainder_op2),
     DICTIONARY_FIELD("remainder_operand1", 1, lang_row, remainder_operand1),
     DICTIONARY_FIELD("remainder_operand2", 1, lang_row, remainder_operand2),
     DICTIONARY_FIELD("remainder_offset", 1, lang_row, remainder_offset),
     DICTIONARY_FIELD("joining_word", 1, lang_row, joining_word)},
    {{"language_words_key", {"number"}, true}},
    {}});

constexpr int line_width_limit = amount_word_line_size - 1;
constexpr int word_slots = 5;

struct Condition {
  char op = ' ';
  long operand = 0;
};

struct lang_rule {
  long value = 0;
  bool multiplier = false;
  Condition count[2];
  long divisor_offset = 0;
  std::string word;
  Condition remainder[2];
  long remainder_offset = 0;
  std::string joining;
};

// What stays from one call to the next: the rules of the language loaded
// last, its special words and the language last complained about as empty.
struct LoadedLanguage {
  bool loaded = false;
  std::string language;
  std::vector<lang_rule> rules;  // ascending values
  std::string slots[word_slots];
  bool complained = false;
  std::string complained_language;
};
LoadedLanguage& loaded() {
  static LoadedLanguage state;
  return state;
}

// One call's layout: the lines, their widths and the line being filled.
struct Layout {
  char (*lines)[amount_word_line_size] = nullptr;
  int widths[amount_word_lines] = {};
  int last = -1;  // the last usable line (from 0)
  int current = 0;
  bool failed = false;
  int width(int line) const { return line >= 0 && line <= last ? widths[line] : 0; }
};

long field_number(const char* field, std::size_t width) {
  const std::string text = field_text_untrimmed(field, width);
  return text.empty() || text[0] == ' ' ? 0 : std::atol(text.c_str());
}

// Trailing blanks go; a full stop at either end stands for a blank.
std::string word_text(std::string word) {
  while (!word.empty() && word.back() == ' ') word.pop_back();
  if (!word.empty() && word.back() == '.') word.back() = ' ';
  if (!word.empty() && word.front() == '.') word.front() = ' ';
  return word;
}

lang_rule rule_of(const lang_row& row) {
  lang_rule rule;
  rule.value = std::atol(field_text_untrimmed(row.number, sizeof row.number).c_str());
  rule.multiplier = row.multiplier[0] == 'Y';
  rule.count[0] = {row.count_op1[0], field_number(row.count_operand1, 8)};
  rule.count[1] = {row.count_op2[0], field_number(row.count_operand2, 8)};
  rule.divisor_offset = field_number(row.divisor_offset, 8);
  rule.word = word_text(field_text_untrimmed(row.word, sizeof row.word - 1));
  rule.remainder[0] = {row.remainder_op1[0], field_number(row.remainder_operand1, 8)};
  rule.remainder[1] = {row.remainder_op2[0], field_number(row.remainder_operand2, 8)};
  rule.remainder_offset = field_number(row.remainder_offset, 8);
  rule.joining = word_text(field_text_untrimmed(row.joining_word, sizeof row.joining_word - 1));
  return rule;
}

bool blank_op(char op) { return op == ' ' || op == '\0'; }

bool condition_holds(const Condition& condition, long x) {
  switch (condition.op) {
    case '<': return x < condition.operand;
    case '=': return x == condition.operand;
    case '>': return x > condition.operand;
    case 'X':
    case 'x': return x != condition.operand;
    default: return false;
  }
}

bool group_holds(const Condition (&group)[2], long x) {
  for (const Condition& condition : group)
    if (!blank_op(condition.op) && !condition_holds(condition, x)) return false;
  return true;
}

// Reads every row of the open language file into the rules and word slots;
// false when a row could not be read (nothing is kept as loaded then).
bool load_language(int handle, const std::string& language) {
  LoadedLanguage& state = loaded();
  state.rules.clear();
  for (std::string& slot : state.slots) slot.clear();
  int slot = 0;
  char key[121] = "";
  lang_row row{};
  int status;
  for (int mode = 4; (status = ARead(handle, mode, key, 1, 0, &row, sizeof row)) >= 0; mode = 2) {
    if (std::strchr("WwDdSs", row.number[0]) && row.number[0] != '\0') {
      if (slot < word_slots) state.slots[slot++] = field_text_untrimmed(row.word, sizeof row.word - 1);
      continue;
    }
    lang_rule rule = rule_of(row);
    auto at = state.rules.begin();
    while (at != state.rules.end() && at->value <= rule.value) ++at;
    state.rules.insert(at, rule);
  }
  if (!dbstatus::no_row(status)) {
    state.loaded = false;
    return false;
  }
  for (std::string& text : state.slots) text = word_text(text);
  state.language = language;
  state.loaded = true;
  return true;
}

// The rule of the value, else of the greatest value below it.
const lang_rule* rule_for(long n) {
  const std::vector<lang_rule>& rules = loaded().rules;
  if (rules.empty()) aborterr(fmsg("no_records_in_lang", 0));
  const lang_rule* found = nullptr;
  for (const lang_rule& rule : rules) {
    if (rule.value > n) break;
    found = &rule;
  }
  return found;
}

// The first non-blank character of the third special word.
char decimal_separator() {
  for (char c : loaded().slots[2])
    if (c != ' ') return c;
  return ' ';
}

class Speaker {
 public:
  Speaker(Layout& layout, std::string language, std::string decimals)
      : layout_(layout), language_(std::move(language)), decimals_(std::move(decimals)) {}

  void speak(long n, int level) {
    const lang_rule* rule = rule_for(n);
    if (!rule) return;
    const long spoken = n;
    if (rule->multiplier) {
      const long divisor = rule->value - rule->divisor_offset;
      if (divisor > 0) {
        const long count = n / divisor;
        if ((blank_op(rule->count[0].op) && blank_op(rule->count[1].op)) || !group_holds(rule->count, count))
          speak(count, 2);
        n = n - divisor * count + rule->value;
      }
    }
    put_amount_word(rule->word);
    const long remainder = n - (rule->value - rule->remainder_offset);
    if ((!blank_op(rule->remainder[0].op) || !blank_op(rule->remainder[1].op)) &&
        group_holds(rule->remainder, remainder))
      put_amount_word(rule->joining);
    // A remainder that is not smaller would be spoken for ever: a language
    // file without a rule low enough says no more.
    if (remainder != 0 && remainder < n && remainder > 0) speak(remainder, 2);
    if (level == 1 && !decimals_in_progress_) unit_words(spoken);
  }

 private:
  void unit_words(long spoken) {
    const LoadedLanguage& state = loaded();
    put_amount_word(spoken == 1 ? state.slots[4] : state.slots[3]);
    if (SysKeyYes("CHEQDPTEXT", "10") == 0) {
      if (!decimals_.empty() && decimals_[0] == decimal_separator()) decimals_[0] = ' ';
      if (ChequeLayoutMode() != 0) {
        const std::string key = "separator_" + (language_.empty() ? std::string("LOC") : language_);
        std::string word = std::string(fmsg(key.c_str(), 0)).substr(0, 10);
        while (!word.empty() && word.back() == ' ') word.pop_back();
        if (word.empty() || word[0] != '%') decimals_ = word + decimals_;
      }
      put_amount_word(decimals_);
    } else {
      decimals_in_progress_ = true;
      speak(decimals_value(), 1);
    }
    put_amount_word(decimals_value() == 1 ? state.slots[1] : state.slots[0]);
    decimals_in_progress_ = false;
  }

  // The decimals text from its second character (at most 10) as a number.
  long decimals_value() const {
    return decimals_.size() > 1 ? std::atol(decimals_.substr(1, 10).c_str()) : 0;
  }

  void put_amount_word(const std::string& word) {
    // An empty word (a special word the language file leaves out) takes no
    // room, even when the last line has just been filled.
    if (layout_.failed || word.empty()) return;
    int& current = layout_.current;
    const int length = static_cast<int>(word.size());
    char* line = current < amount_word_lines ? layout_.lines[current] : nullptr;
    const int room = line ? layout_.width(current) - static_cast<int>(std::strlen(line)) : 0;
    if (line && length <= room) {
      const std::size_t used = std::strlen(line);
      if (used > 0 && line[used - 1] == ' ' && !word.empty() && word[0] == ' ') line[used - 1] = '\0';
      std::strncat(line, word.c_str(), line_width_limit - std::strlen(line));
    } else if (line && length > 0 && word.back() == ' ' && length - 1 <= room) {
      std::strncat(line, word.c_str(), static_cast<std::size_t>(length - 1));
      ++current;
    } else {
      int next = current + 1;
      while (next <= layout_.last && layout_.width(next) < length) ++next;
      if (next > layout_.last) return does_not_fit(word);
      current = next;
      std::snprintf(layout_.lines[current], amount_word_line_size, "%s", word.c_str());
    }
    if (current < amount_word_lines && layout_.lines[current][0] == ' ')
      std::memmove(layout_.lines[current], layout_.lines[current] + 1, std::strlen(layout_.lines[current]));
  }

  // Nothing of the amount is printed: every usable line becomes stars,
  // with the word and the line widths in the system print file.
  void does_not_fit(const std::string& word) {
    printlog("Text will not fit in field", 0);
    FILE* log = sysopen();
    if (log)
      std::fprintf(log, "aword:    %-50s\t\t\t\t\t\t\nendlimit: %-10d\t\t\t\t\t\t\ncurr:     %-10d\n", word.c_str(),
                   layout_.last + 1, layout_.current + 1);
    for (int line = 0; line <= layout_.last; ++line) {
      if (layout_.widths[line] <= 0) continue;
      if (log)
        std::fprintf(log, "limits:   %-10d\t\t\t\t\t              \ntext:     %-70s\n\n\n", layout_.widths[line],
                     layout_.lines[line]);
      std::memset(layout_.lines[line], '*', line_width_limit);
      layout_.lines[line][line_width_limit] = '\0';
    }
    if (log) sysclose(log);
    layout_.failed = true;
  }

  Layout& layout_;
  std::string language_;
  std::string decimals_;
  bool decimals_in_progress_ = false;
};

void fill_stars(char lines[][amount_word_line_size]) {
  for (int line = 0; line < amount_word_lines; ++line) {
    std::memset(lines[line], '*', line_width_limit);
    lines[line][line_width_limit] = '\0';
  }
}

// The language code trimmed of trailing blanks; "LOC" when blank. It names a
// file, so a code of anything but letters and digits is taken as "LOC".
std::string language_code(const char* language) {
  std::string code = language ? language : "";
  while (!code.empty() && code.back() == ' ') code.pop_back();
  for (char c : code)
    if (!std::isalnum(static_cast<unsigned char>(c))) return "LOC";
  return code.empty() ? "LOC" : code;
}

}  // namespace

void language_file_path(char* path, std::size_t size, const char* language) {
  char name[16];
  std::snprintf(name, sizeof name, "%.4s%6s", language_code(language).c_str(), "lang.m");
  std::snprintf(path, size, "%s/%s", Get_mdpath(), name);
}

void amount_in_words(char lines[][amount_word_line_size], const char* language, const char* amount_text,
                     const char* print_form, int start_line) {
  for (int line = 0; line < amount_word_lines; ++line) lines[line][0] = '\0';
  const std::string code = language_code(language);
  char path[4200];
  language_file_path(path, sizeof path, code.c_str());

  int handle = -1;
  if (AOpen(path, nullptr, 0, &handle, 0, 0) < 0) {
    printlog("Missing language file:  ", path, 0);
    fill_stars(lines);
    return;
  }
  char key[121] = "";
  lang_row first{};
  const int first_read = ARead(handle, 4, key, 1, 0, &first, sizeof first);
  // A file whose rows cannot be read is no empty file: it is named in the
  // log and nothing of the amount is printed.
  const auto unreadable = [&] {
    printlog(fmsg("rows_not_read", path, 0), 0);
    fill_stars(lines);
    dbi_close(handle, 0);
  };
  if (first_read < 0 && !dbstatus::no_row(first_read)) return unreadable();
  if (first_read < 0) {
    printlog("Empty language file:  ", path, 0);
    fill_stars(lines);
    LoadedLanguage& state = loaded();
    if (!state.complained || state.complained_language != code) {
      fpopmsg("empty_language_file", path, code.c_str(), 0);
      state.complained = true;
      state.complained_language = code;
    }
    dbi_close(handle, 0);
    return;
  }
  if ((!loaded().loaded || loaded().language != code) && !load_language(handle, code)) return unreadable();
  dbi_close(handle, 0);

  Layout layout;
  layout.lines = lines;
  const int first_line = LegalPaperIndia() && start_line > 1 ? start_line - 1 : 0;
  for (int line = 0; line < amount_word_lines; ++line) {
    char field[32];
    std::snprintf(field, sizeof field, "%4.4s%d", "line", line + 1);
    int value = 0, at_line = 0, column = 0, width = 0, block = 0, elements = 0, right = 0, page = 0;
    if (PFieldenq(print_form, &value, field, &at_line, &column, &width, &block, &elements, &right, &page) != 1)
      continue;
    layout.last = line;
    if (line >= first_line) layout.widths[line] = std::min(width, line_width_limit);
  }
  if (layout.last < 0) return;
  layout.current = first_line;

  std::string text = amount_text ? amount_text : "";
  const long long whole = std::llabs(std::atoll(text.c_str()));
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string decimals;
  const std::size_t point = text.find_first_not_of("-0123456789");
  if (point != std::string::npos) {
    decimals = text.substr(point, 10);
    decimals[0] = decimal_separator();
  }
  Speaker(layout, code, decimals).speak(static_cast<long>(whole), 1);
}
