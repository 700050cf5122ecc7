// Cutting the conditions out of a text's element list at its logical
// operators, without the brackets and signs that enclose each condition.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/values/strings.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_lists.h"
#include "src/charges/rule_text_edit.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Takes the element of that sequence out of the list.
void remove_element(LinkedList* elements, const element_rec& element, int release_flag) {
  char key[11];
  std::memcpy(key, element.sequence, sizeof key);
  element_rec found;
  if (list_read(elements, "D", 0, key, &found)) list_erase(elements);
  if (release_flag) CGFree(element.text);
}

// The group of the condition's first token, "000" when it has none: false
// when the condition does not tokenise.
bool condition_group(const char* condition, const char* option_name, char* group) {
  LinkedList* tokens = CGNewTokenList();
  int error_code = 0;
  const bool tokenised = CreateElementLists(condition, nullptr, tokens, nullptr, option_name, 0, &error_code);
  token_list_rec first;
  std::snprintf(group, 4, "%s",
                tokenised && list_read(tokens, "F", 0, nullptr, &first) ? first.group : "000");
  CGFreeTokenList(tokens);
  return tokenised;
}

}  // namespace

int GetCondition(LinkedList* elements, const char* separator_key, int separator_depth,
                 char** condition, int release_flag) {
  *condition = nullptr;
  // The elements before the separator, and the separator itself.
  std::vector<element_rec> before;
  element_rec separator{}, record;
  bool has_separator = false;
  for (const char* mode = "F"; list_read(elements, mode, 0, nullptr, &record); mode = "N") {
    if (separator_key && std::strcmp(record.sequence, separator_key) >= 0) {
      has_separator = std::strcmp(record.sequence, separator_key) == 0;
      separator = record;
      break;
    }
    before.push_back(record);
  }

  // Back from the separator over what lies at its depth or deeper.
  int start = -1, closing_run = 0, leftmost_closing = -1;
  bool only_closing = true;
  for (int i = static_cast<int>(before.size()) - 1; i >= 0 && before[i].depth >= separator_depth; --i) {
    start = i;
    if (!only_closing) continue;
    if (before[i].code == element::close_bracket) {
      ++closing_run;
      leftmost_closing = i;
    } else if (!element::is_blank(before[i].code)) {
      only_closing = false;
    }
  }
  if (start < 0) {
    cg_trace("Starkey... condition = %s\n", "");
    return 0;
  }

  // Forward, taking the elements out; the brackets enclosing the whole
  // condition and a leading sign or "!" stay out of it.
  std::string text;
  int opening = 0, dropped_opening = 0, countdown = 0;
  bool leading = true, counting = false;
  for (int i = start; i < static_cast<int>(before.size()); ++i) {
    const element_rec& element = before[i];
    bool kept = true;
    if (leading) {
      if (element.code == element::open_bracket) {
        if (++opening <= closing_run) {
          kept = false;
          ++dropped_opening;
        } else {
          leading = false;
        }
      } else if (element::is_blank(element.code) || element::is_unary(element.code)) {
        kept = false;
      } else {
        leading = false;
      }
    }
    if (i == leftmost_closing) {
      counting = true;
      countdown = closing_run;
    }
    if (counting && countdown-- <= dropped_opening) kept = false;
    if (kept) text += element.text;
    remove_element(elements, element, release_flag);
  }
  if (has_separator) remove_element(elements, separator, release_flag);

  text = trimmed_left(trimmed_right(text));
  if (!CGBracketsBalanced(text.c_str())) {
    cg_trace("SimpleBracket... condition = %s\n", text.c_str());
    return 0;
  }
  cg_trace("GetCondition... condition = %s\n", text.c_str());
  *condition = CGStrDup(text.c_str());
  return -1;
}

int cut_conditions(LinkedList* elements, LinkedList* groups, const char* option_name,
                   int release_flag, int* error_code) {
  int sequence = 0;
  for (bool at_end = false; !at_end;) {
    element_rec separator;
    at_end = true;
    for (const char* mode = "F"; list_read(elements, mode, 0, nullptr, &separator); mode = "N") {
      if (element::is_separator(separator.code)) {
        at_end = false;
        break;
      }
    }
    char* condition = nullptr;
    if (!GetCondition(elements, at_end ? nullptr : separator.sequence, at_end ? 0 : separator.depth,
                      &condition, release_flag)) {
      *error_code = 4;
      return 0;
    }
    if (!condition[0]) {
      CGFree(condition);
      continue;
    }
    condition_group_rec record{};
    sequence_key(record.sequence, ++sequence);
    if (!condition_group(condition, option_name, record.group)) {
      CGFree(condition);
      *error_code = 5;
      return 0;
    }
    record.condition = condition;
    list_write(groups, &record);
  }
  return -1;
}
