// The rule cache of "CGCACHE" and the rule lists the pre-filters of
// "CGFILTER" build for an order's customer and each line's product; the
// rule reads that go through them.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/screen/popups.h"
#include "src/charges/charge_table_reads.h"
#include "src/charges/engine_memory.h"
#include "src/charges/engine_support.h"
#include "src/charges/lists/charge_lists.h"
#include "src/charges/rules/rule_cache.h"
#include "src/datafile/list/linked_list.h"

namespace {

constexpr int rule_key_width = 8;

// The lists and what the filters last ran for.
struct RuleLists {
  LinkedList* cache = nullptr;
  LinkedList* customer_rules = nullptr;
  bool customer_rules_own_texts = false;  // their rules came from the table
  LinkedList* product_rules = nullptr;    // the cache itself without a filter
  std::string customer = "~~~~~~~~";
  std::string date;
};
RuleLists& lists() {
  static RuleLists state;
  return state;
}

char setting(const char* name, const char* accepted) {
  const char* value = std::getenv(name);
  return value && value[0] && !value[1] && std::strchr(accepted, value[0]) ? value[0] : 0;
}

bool filtering() { return cg_filter_setting() != 0; }

LinkedList* create_rule_list() { return cg_create_list(sizeof(cg_rule_rec), 'U', {{0, rule_key_width}}); }

// Frees a rule list, with the criteria texts when it owns them.
void free_rule_list(LinkedList* list, bool own_texts) {
  if (!list) return;
  if (own_texts && list_created(list)) {
    cg_rule_rec rule;
    for (const char* mode = "F"; list_read(list, mode, 0, nullptr, &rule); mode = "N") CGFree(rule.criteria);
  }
  cg_free_list(list);
}

void rule_criteria(cg_rule_rec* rule) {
  char key[16];
  std::snprintf(key, sizeof key, "%-1.1s%-4.4s%-4.4s", "C", rule->rule.scheme_code, rule->rule.criteria_id);
  char* criteria = nullptr;
  CGCriteriaText(&criteria, key);
  rule->criteria = criteria;
}

bool scheme_switched_off(const char* scheme_code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-4.4s", scheme_code);
  cgchgsch_rec header{};
  if (cg_table_read(cgchgsch_file, "D", key, &header) <= 0) return false;
  return _scomp(header.priority, "X") == 0;
}

bool cache_in_use() { return cg_cache_setting() != 0 && lists().cache; }

}  // namespace

char cg_cache_setting() {
  static const char value = setting("CGCACHE", "YE");
  return value;
}

char cg_filter_setting() {
  static const char value = setting("CGFILTER", "YD");
  return value;
}

int CGReadRule(const char* mode, char* key, cg_rule_rec* rule) {
  if (cache_in_use()) return list_read(lists().cache, mode, 0, key, rule);
  const int read = cg_table_read(cgsrule_file, mode, key, &rule->rule);
  rule->criteria = nullptr;
  if (read <= 0) return 0;
  if (mode[0] == 'N') rule_criteria(rule);
  return -1;
}

void CGCacheRules() {
  RuleLists& state = lists();
  if (cg_cache_setting() && !state.cache) {
    LinkedList* cache = create_rule_list();
    // A criteria text read short (reported and counted) must not be kept
    // for the run's calculations, which would take it as the rule's whole.
    const int failed_before = cg_failed_read_count();
    char key[121] = "";
    cg_rule_rec rule{};
    bool sound = cg_table_read(cgsrule_file, "D", key, &rule.rule) >= 0;
    int read = 0;
    while (sound && (read = cg_table_read(cgsrule_file, "N", key, &rule.rule)) > 0) {
      if (cg_cache_setting() == 'E' && scheme_switched_off(rule.rule.scheme_code)) {
        // Past the scheme's rules: its code with the fourth character raised.
        std::snprintf(key, sizeof key, "%-4.4s", rule.rule.scheme_code);
        ++key[3];
        sound = cg_table_read(cgsrule_file, "D", key, &rule.rule) >= 0;
        continue;
      }
      rule_criteria(&rule);
      list_write(cache, &rule);
    }
    if (!sound || read < 0 || cg_failed_read_count() != failed_before) {
      free_rule_list(cache, true);
      cache = nullptr;
    }
    state.cache = cache;
  }
  if (!filtering()) state.product_rules = state.cache;
}

void CGFreeRuleLists() {
  RuleLists& state = lists();
  if (state.product_rules != state.cache) free_rule_list(state.product_rules, false);
  free_rule_list(state.customer_rules, state.customer_rules_own_texts);
  free_rule_list(state.cache, true);
  state = RuleLists{};
}

LinkedList* cg_walked_rules() { return lists().product_rules; }

void CGFilterByCustomer(const char* customer, const char* customer_hierarchy, const char* date) {
  const char mode = cg_filter_setting();
  if (!mode) return;
  RuleLists& state = lists();
  char remembered[10];
  std::snprintf(remembered, sizeof remembered, "%s", customer ? customer : "");
  const std::string order_date = date ? date : "";
  // Under "D" the rules kept depend on the date too.
  if (remembered == state.customer && (mode != 'D' || order_date == state.date)) return;
  popup(cg_message("filtering").c_str(), nullptr);
  state.customer = remembered;
  state.date = order_date;
  // The line's list points at texts of the old customer list: it goes too
  // until the next line is filtered.
  if (state.product_rules != state.cache) free_rule_list(state.product_rules, false);
  state.product_rules = nullptr;
  free_rule_list(state.customer_rules, state.customer_rules_own_texts);
  state.customer_rules = create_rule_list();
  state.customer_rules_own_texts = !cache_in_use();
  const int failed_before = cg_failed_read_count();
  char key[121] = "";
  cg_rule_rec rule{};
  CGReadRule("D", key, &rule);
  while (CGReadRule("N", key, &rule)) {
    const bool passed = PassedCustFilter(rule.criteria, customer, customer_hierarchy, mode, date) != 0;
    cg_trace("After PassedCustFilter = [%s]\n", rule.criteria ? rule.criteria : "");
    if (passed) list_write(state.customer_rules, &rule);
    else if (state.customer_rules_own_texts) CGFree(rule.criteria);
  }
  // A rule or criteria text that could not be read (reported) ends the walk
  // as if the rules ended there: a list cut short would leave the later
  // rules out of every calculation of the order. None is kept, so the
  // calculations read the rules themselves and meet the failure; the next
  // order of this customer filters again.
  if (cg_failed_read_count() != failed_before) {
    free_rule_list(state.customer_rules, state.customer_rules_own_texts);
    state.customer_rules = nullptr;
    state.customer = RuleLists{}.customer;
    state.date.clear();
  }
  popdown();
}

void CGFilterByProduct(const char* warehouse, const char* product, const char* product_hierarchy) {
  if (!filtering()) return;
  RuleLists& state = lists();
  popup(cg_message("filtering").c_str(), nullptr);
  if (state.product_rules != state.cache) free_rule_list(state.product_rules, false);
  state.product_rules = nullptr;
  if (state.customer_rules) {
    state.product_rules = create_rule_list();
    cg_rule_rec rule;
    for (const char* mode = "F"; list_read(state.customer_rules, mode, 0, nullptr, &rule); mode = "N") {
      const bool passed = PassedProdFilter(rule.criteria, warehouse, product, product_hierarchy) != 0;
      cg_trace("After ProdFilter= [%s]\n", rule.criteria ? rule.criteria : "");
      if (passed) list_write(state.product_rules, &rule);
    }
  }
  popdown();
}
