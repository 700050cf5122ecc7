// Cutting a rule text into its element, token and condition-group lists, and
// the parts of combined tokens.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/rule_elements.h"
#include "src/charges/rule_lists.h"
#include "src/charges/token_kinds.h"
#include "src/charges/token_list.h"
#include "src/datafile/list/linked_list.h"

namespace {

// The second key starts at 11 because the ten digits of the sequence and their terminator come
// before the group. With a single key its length stays 0.
void set_layout(LinkedList* list, int data_size, int key_count) {
  list->data_size = data_size;
  list->mode = 'U';
  list->key_count = key_count;
  list->key_offset[0] = 0;  // the sequence
  list->key_length[0] = 10;
  list->key_offset[1] = 11;  // the group
  list->key_length[1] = key_count > 1 ? 3 : 0;
  list_create(list);
}

// Makes the token record of an element: false with the error code when its
// parts or its kind cannot be found.
bool add_token(LinkedList* tokens, const char* text, int code, int sequence, const char* option_name,
               int sub_token_flag, int* error_code) {
  token_list_rec record{};
  sequence_key(record.sequence, sequence);
  // Parts get "000" outright, since a part beginning with digits, such as "12", would otherwise be
  // given group "012".
  if (sub_token_flag) std::snprintf(record.group, sizeof record.group, "000");
  else CGConditionGroupPrefix(text, record.group);
  // The token list owns its own copy, so it and the element list can be released independently.
  record.text = CGStrDup(text);
  LinkedList* sub_tokens = nullptr;  // the row's own field lies unaligned
  // This recurses through CreateElementLists. A part no longer holds a "_", so it comes back with
  // null sub-tokens and the recursion ends there.
  if (!CGCreateSubTokenList(record.text, &sub_tokens, option_name)) {
    *error_code = 2;
    // The record is not in the list yet, so the caller's clean-up cannot reach its text.
    CGFree(record.text);
    return false;
  }
  record.sub_tokens = sub_tokens;
  int kind = token_kind::none;
  // Unless 5 names a scheme, it becomes condition_group as the first part of "5_AB" and
  // criteria_group as the second part of "AB_5".
  if (code == element::quoted_text) kind = token_kind::literal_parameter;
  else if (code == element::number) kind = sequence == 1 ? token_kind::condition_group : token_kind::criteria_group;
  else if (!CGResolveTokenKind(&record, &kind)) {
    cg_trace("\nCreateElementLists: Token [%s]\n", record.text);
    *error_code = 3;
    CGFreeTokenList(record.sub_tokens);
    CGFree(record.text);
    return false;
  }
  record.kind = kind;
  list_write(tokens, &record);
  return true;
}

}  // namespace

// Zero padding makes the text order of the keys match the numeric order: 9 gives "0000000009",
// which sorts before "0000000010".
void sequence_key(char* key, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%010d", n);
  std::memcpy(key, text, 10);
  key[10] = '\0';
}

void create_element_list(LinkedList* list) { set_layout(list, sizeof(element_rec), 1); }
void create_token_list(LinkedList* list) { set_layout(list, sizeof(token_list_rec), 2); }
void create_condition_list(LinkedList* list) { set_layout(list, sizeof(condition_group_rec), 2); }

// The texts are freed first, while the records that point at them can still be read.
void empty_element_list(LinkedList* list) {
  if (!list_created(list)) return;
  element_rec record;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &record); mode = "N") CGFree(record.text);
  list_free(list);
}

void empty_condition_list(LinkedList* list) {
  if (!list_created(list)) return;
  condition_group_rec record;
  for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &record); mode = "N")
    CGFree(record.condition);
  list_free(list);
}

int CreateElementLists(const char* text, LinkedList* elements, LinkedList* tokens,
                       LinkedList* groups, const char* option_name, int sub_token_flag,
                       int* error_code) {
  if (!text) text = "";
  if (!option_name) option_name = "";
  cg_trace("%s\n", text);
  *error_code = 0;
  // Parts can only fill a token list. The refusal comes before any list is created and leaves the
  // error code 0.
  if (sub_token_flag && (elements || groups)) return 0;

  // The internal list and the caller's element list hold the same texts.
  LinkedList internal{};
  create_element_list(&internal);
  if (elements) create_element_list(elements);
  if (tokens) create_token_list(tokens);
  if (groups) create_condition_list(groups);

  bool failed = false;
  int depth = 0, sequence = 0, token_sequence = 0, code = 0;
  char* element_text = nullptr;
  for (const char* at = text; !failed && CGNextElement(&at, &code, &element_text);) {
    const int scheme = cg_scheme_exists(element_text);
    if (scheme < 0) {
      *error_code = 3;
      CGFree(element_text);
      failed = true;
      break;
    }
    // An element that names a scheme counts as a token, even when it was cut as a number.
    if (scheme > 0) code = element::token;
    element_rec record{};
    sequence_key(record.sequence, ++sequence);
    record.text = element_text;
    // The depth falls before a closing bracket is recorded and rises after an opening one, so in
    // "(A)" the brackets carry 0 and A carries 1.
    if (code == element::close_bracket) --depth;
    record.depth = depth;
    record.code = code;
    list_write(&internal, &record);
    if (elements) list_write(elements, &record);
    if (code == element::open_bracket) ++depth;
    // Numbers and quoted texts enter the token list only as parts of a combined token.
    const bool part = sub_token_flag && code >= element::number && code < element::open_bracket;
    if (tokens && (element::is_token(code) || part) &&
        !add_token(tokens, element_text, code, ++token_sequence, option_name, sub_token_flag, error_code))
      failed = true;
  }
  // Cutting consumes the internal list, so it waits until every element is in. The texts are freed
  // on the way only when no caller's element list shares them.
  if (!failed && groups && !cut_conditions(&internal, groups, option_name, elements ? 0 : 1, error_code))
    failed = true;
  if (!failed && tokens && option_name[0] && !GetTokenColumnInfo(tokens, option_name)) {
    *error_code = 6;
    failed = true;
  }

  if (failed) {
    empty_element_list(elements);
    cg_empty_token_list(tokens);
    empty_condition_list(groups);
  }
  // With a caller's element list the texts belong to it, or were freed above on failure, so
  // freeing them through the internal list would release them twice.
  if (!elements) empty_element_list(&internal);
  list_free(&internal);
  return failed ? 0 : -1;
}

void CGFreeElementLists(LinkedList* elements, LinkedList* tokens, LinkedList* groups) {
  empty_element_list(elements);
  CGFreeTokenList(tokens);
  empty_condition_list(groups);
}

// Stops at the first non-digit or after three digits and needs no "_": "12_X" gives "012", "1234"
// gives "123".
void CGConditionGroupPrefix(const char* token_text, char* prefix) {
  int number = 0;
  for (int n = 0; n < 3 && std::isdigit(static_cast<unsigned char>(token_text[n])); ++n)
    number = number * 10 + (token_text[n] - '0');
  std::snprintf(prefix, 4, "%03d", number);
}

// The terminator is no digit, so a shorter text ends the loop before anything past its end is
// read.
bool CGIsGroupPrefix(const char* text) {
  if (!text) return false;
  for (int n = 0; n < 3; ++n) {
    if (!std::isdigit(static_cast<unsigned char>(text[n]))) return false;
  }
  return text[3] == '_';
}

const char* token_name_without_prefix(const char* text) {
  if (!text) return "";
  return CGIsGroupPrefix(text) ? text + 4 : text;
}

int CGCreateSubTokenList(const char* token_text, LinkedList** sub_tokens, const char* option_name) {
  *sub_tokens = nullptr;
  // Works on a copy. "001_AB_CD" loses its prefix and becomes "AB CD", two parts that the blank
  // keeps apart when the text is cut again.
  std::string rest = token_name_without_prefix(token_text);
  int parts = 1;
  for (char& c : rest) {
    if (c == '_') {
      ++parts;
      c = ' ';
    }
  }
  cg_trace("token    = %s\n", rest.c_str());
  cg_trace("test_ptr = %s\n", rest.c_str());
  if (parts < 2) return -1;
  LinkedList* list = CGNewTokenList();
  int error_code = 0;
  if (!CreateElementLists(rest.c_str(), nullptr, list, nullptr, option_name, 1, &error_code)) {
    CGFreeTokenList(list);
    return 0;
  }
  *sub_tokens = list;
  return -1;
}
