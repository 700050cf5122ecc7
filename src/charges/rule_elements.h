// The rule-text language's elements and the lists a text is cut into: the
// element list, the token list and the condition-group list.
#pragma once

#include <cstddef>
#include <cstdint>

struct LinkedList;

// Element codes; other parts of the engine test their ranges.
namespace element {
constexpr int token = 100;
constexpr int number = 200;
constexpr int quoted_text = 300;
constexpr int open_bracket = 401;
constexpr int close_bracket = 402;
constexpr int unary_plus = 501;
constexpr int unary_minus = 502;
constexpr int logical_not = 503;
constexpr int power = 601;
constexpr int round = 602;
constexpr int maximum = 701;
constexpr int minimum = 702;
constexpr int product = 801;
constexpr int quotient = 802;
constexpr int remainder = 803;
constexpr int whole_quotient = 804;
constexpr int plus = 901;
constexpr int minus = 902;
constexpr int less = 1001;
constexpr int greater = 1002;
constexpr int less_equal = 1003;
constexpr int greater_equal = 1004;
constexpr int not_equal = 1101;
constexpr int equal = 1102;         // "=="
constexpr int single_equal = 1103;  // "="
constexpr int single_and = 1201;
constexpr int double_and = 1202;
constexpr int single_or = 1301;
constexpr int double_or = 1302;
constexpr int keyword_and = 2001;   // "AND", "OR", "MIN", "MAX", "DIV", "MOD", "ROUND", "TRUE", "FALSE"
constexpr int keyword_or = 2002;
constexpr int keyword_min = 2003;
constexpr int keyword_max = 2004;
constexpr int keyword_div = 2005;
constexpr int keyword_mod = 2006;
constexpr int keyword_round = 2007;
constexpr int keyword_true = 2008;
constexpr int keyword_false = 2009;
constexpr int blank = 3001;
constexpr int tab = 3002;
constexpr int unknown = -100;

constexpr bool is_token(int code) { return code >= 100 && code <= 199; }
constexpr bool is_operator(int code) { return code >= 400 && code <= 1999; }
constexpr bool is_unary(int code) { return code >= 501 && code <= 599; }
constexpr bool is_separator(int code) {
  return (code >= 1201 && code <= 1299) || (code >= 1301 && code <= 1399);
}
constexpr bool is_blank(int code) { return code >= 3000 && code <= 3099; }
}  // namespace element

#pragma pack(push, 1)

// An element of a text; the list's one key is the sequence.
struct element_rec {
  char sequence[11];  // "%010d" from 0000000001
  char* text;         // owned: the element as written
  std::int32_t depth; // a bracket pair carries the depth outside it
  std::int32_t code;
};

// A condition of a text; key 1 the sequence, key 2 the group.
struct condition_group_rec {
  char sequence[11];
  char group[4];      // prefix of the condition's first token, "000" when none
  char* condition;    // owned
};

#pragma pack(pop)

static_assert(offsetof(element_rec, text) == 11);
static_assert(offsetof(condition_group_rec, condition) == 15);

// Reads the element at *position: -1 with its code, its text (a new engine
// text, CGFree) and *position moved after it; 0 at the end of the text.
int CGNextElement(const char** position, int* code, char** text);

// Cuts a text into the lists asked for (descriptors zero-filled, not yet
// created; null for a list not wanted). An option name looks up the tokens'
// columns; the sub-token flag makes the parts of a combined token. -1, or 0
// with the error code: 2 sub-token list, 3 a token's kind, 4 cutting a
// condition, 5 tokenising a condition, 6 a token's columns. On failure every
// list asked for is emptied and left not created.
int CreateElementLists(const char* text, LinkedList* elements, LinkedList* tokens,
                       LinkedList* groups, const char* option_name, int sub_token_flag,
                       int* error_code);

// Releases the lists given (null for none) with the texts they own; the
// token list's descriptor too (CGFreeTokenList).
void CGFreeElementLists(LinkedList* elements, LinkedList* tokens, LinkedList* groups);

// The condition-group prefix of a token, three digits ("000" when the text
// does not begin with a digit), into prefix (4 bytes).
void CGConditionGroupPrefix(const char* token_text, char* prefix);
// True when the part before the first "_" is exactly three digits.
bool CGIsGroupPrefix(const char* text);
// The token's name: its text without the group prefix and its "_".
const char* token_name_without_prefix(const char* text);
// The parts of a combined token as a new token list, or null when it has one
// part: -1, or 0 when tokenising the parts failed.
int CGCreateSubTokenList(const char* token_text, LinkedList** sub_tokens, const char* option_name);

// Cuts the condition before the separator (the element of that key, or the
// end when no element has it) out of the list into a new engine text; the
// release flag frees the texts of the elements removed. -1 or 0.
int GetCondition(LinkedList* elements, const char* separator_key, int separator_depth,
                 char** condition, int release_flag);
