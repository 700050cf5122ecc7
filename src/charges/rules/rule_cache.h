// The rules a calculation walks and their texts: rule reads through the rule
// cache of "CGCACHE", the customer and product pre-filters of "CGFILTER",
// the joined criteria and base-formula texts, and the cache of token values
// already solved per table.
#pragma once

#include <cstddef>

#include "src/charges/scheme_rows.h"

struct LinkedList;
struct token_list_rec;

#pragma pack(push, 1)
// A rule with its joined criteria text; key the scheme code and rule number.
struct cg_rule_rec {
  cgsrule_rec rule;
  char* criteria;
};
#pragma pack(pop)
static_assert(offsetof(cg_rule_rec, criteria) == 111);

// "CGCACHE" and "CGFILTER", read once a run: 'Y', 'E' (cache) or 'D'
// (filter), else 0.
char cg_cache_setting();
char cg_filter_setting();

// Reads a rule by key 1 in mode "D" or "N" (key buffer of 121 bytes): from
// the rule cache when "CGCACHE" asks for one and it is built, else from
// cgsrule.m, where each rule read in mode "N" gets its criteria text, which
// the caller then owns. -1 when read, else 0.
int CGReadRule(const char* mode, char* key, cg_rule_rec* rule);
// Builds the rule cache when "CGCACHE" is "Y" or "E" and none exists ("E"
// leaves out the rules of schemes of priority "X"); without "CGFILTER" the
// rule cache is the list the calculation walks.
void CGCacheRules();
// Frees the rule cache, the filtered lists and the texts they own, and
// forgets the filtered customer.
void CGFreeRuleLists();
// The rules the calculation walks (filtered for the order and line, or the
// rule cache), or null when it reads cgsrule.m.
LinkedList* cg_walked_rules();

// Builds the customer-filtered rules for a new customer (under "D" also for
// a new date); the date is the order's, dd/mm/yy.
void CGFilterByCustomer(const char* customer, const char* customer_hierarchy, const char* date);
// Builds the rules of a line's warehouse and product from the
// customer-filtered ones.
void CGFilterByProduct(const char* warehouse, const char* product, const char* product_hierarchy);
// -1 when the rule's criteria text lets it through, 0 when not.
int PassedCustFilter(const char* criteria, const char* customer, const char* customer_hierarchy, char mode,
                     const char* date);
int PassedProdFilter(const char* criteria, const char* warehouse, const char* product,
                     const char* product_hierarchy);
// The value (at most 20 characters, between the double quotes after the
// name) of the token's first occurrence, or with the continue flag of its
// first occurrence after the next "||"; "" when there is none. A
// "PRICINGDATE" value ends with the character after the name (">", "<").
// Each call's result lives in a static buffer.
const char* CGTokenValueInText(const char* token_name, const char* criteria, int continue_flag);
// The value of the name's second occurrence, always with the character
// after the name appended.
const char* CGSecondTokenValue(const char* token_name, const char* criteria);

// The criteria text of a key ("C" + scheme + criteria id, or any key whose
// first 17 characters name the rows): the rows' texts joined without their
// trailing blanks, "" when there is none. The caller frees it (CGFree).
void CGCriteriaText(char** text, const char* key);
// Reads a criteria row by key 1 from the list when one is given, else from
// cgcrit.m: -1 when read, else 0.
int CGReadCriteriaRow(const char* mode, char* key, LinkedList* criteria_list, cgcrit_rec* row);
// The formula text of a base field's cgbasseq.m rows; null when there is none.
void CGBaseCalcText(char** text, const char* base_field);

// The token value cache: mode 0 or 1 creates it when missing; 2 frees it
// with every table's token list; 4 removes the table's entry; any mode
// returns the cache (null once freed).
LinkedList* CGTokenValueCache(int mode, const char* table_name);
// Adds the solved token's value to the table's entry, or updates the cached
// value when it differs.
void CGCacheTokenValue(const token_list_rec* token, const char* table_name);
// The table's token list in the cache, or null.
LinkedList* cg_cached_tokens(const char* table_name);
