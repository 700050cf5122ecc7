// Token kinds: what a token of a rule text stands for, found from the token
// table, the scheme codes, the templates of combined tokens, the global
// criteria, the currencies and the units; and the columns it is read from.
#pragma once

#include <string>

struct LinkedList;
struct token_list_rec;

// The kinds; the letter of a kind is the character 64 + its number.
namespace token_kind {
constexpr int none = 0;
constexpr int unit_value = 1;           // "UNITVAL"
constexpr int unit_value_qualifier = 2; // "UNITVALQUAL"
constexpr int unit_code = 3;            // "UNITCODE"
constexpr int unit_code_qualifier = 4;  // "UNITCODEQUAL": "PART" or "FULL"
constexpr int conversion_qualifier = 5; // "CONVQUAL"
constexpr int currency_value = 6;       // "CURRVAL"
constexpr int currency_value_qualifier = 7;  // "CURRVALQUAL"
constexpr int currency_code = 8;        // "CURRCODE"
constexpr int criteria_group = 9;       // "CRITGROUP"
constexpr int sum = 10;                 // "SUM"
constexpr int date_value_qualifier = 11;  // "DATEVALQUAL"
constexpr int special = 12;             // "SPECIAL": a built-in function
constexpr int scheme = 13;              // "SCHEME"
constexpr int condition = 14;           // "CONDITION"
constexpr int literal_parameter = 15;   // "LITERALPARAM"
constexpr int condition_group = 16;     // "CONDGRP"
}  // namespace token_kind

// The kind of a cgtoken.m kind word, 0 for any other word.
int CGTokenKindFromWord(const char* word);
// The template of a combined token: the letters of its parts' kinds in order
// (kind 16 left out, "@" for kind 0), ending after an "L".
std::string CGBuildTemplate(LinkedList* sub_tokens);
// -1 with the kind of its first letter when a solver takes the template
// (every template beginning with "L" is taken), else 0 with kind 0.
int CGTemplateKnown(const std::string& template_text, int* kind);

// The kind of a token of code 100: -1 when found, 0 when the token is unknown
// or a table it needed failed.
int CGResolveTokenKind(const token_list_rec* token, int* kind);

// Fills the table and columns of every record of the list from cgtkxref.m,
// for the option name and the charge class being calculated. -1 or 0.
int GetTokenColumnInfo(LinkedList* tokens, const char* option_name);
