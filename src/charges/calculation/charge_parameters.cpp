// The parameters of a charge calculation shown for the engine's debug
// prompt: one pop-up each, or written to the standard error stream.
#include <cstdio>

#include "platform/screen/popups.h"
#include "src/charges/calculation/charge_chain.h"
#include "src/charges/calculation_state.h"
#include "src/charges/lists/charge_lists.h"
#include "src/datafile/list/linked_list.h"

namespace {

// Shows the call's parameters from the shared calculation state, which the entry has filled before
// it puts up the debug prompt. The pop-up path shows single values and only the repository's row
// count. The other path writes the values and the row counts of all four lists to standard error,
// then pops up the entity, class and scheme lists themselves. Neither changes a parameter, and a
// list that has not been created counts as 0 rows.
int rows_of(const LinkedList* list) { return list_created(list) ? list->record_count : 0; }

// The caption is padded to 43 characters to line up the colons but never cut: the 47 characters of
// the entity key caption push its colon four places to the right.
void line(const char* caption, const char* value) { std::fprintf(stderr, "%-43s: %s\n", caption, value); }

void line(const char* caption, int value) { std::fprintf(stderr, "%-43s: %d\n", caption, value); }

}  // namespace

void cg_parameters_popped() {
  pop_s("option_name", cgglob.OptionName, "Option Name");
  pop_s("calculation_entity", cgglob.CalculationEntity, "Calculation entity");
  pop_s("entity_type", cgglob.EntityQualifier, "Entity type (qualifier)");
  pop_i("repository_list->nooflinks", rows_of(cgglob.RepositoryList), "Links on repository");
  pop_s("effective_date", cgglob.EffectiveDate, "Effective date");
  pop_s("year", cgglob.Year, "Year");
  pop_s("period", cgglob.Period, "Period");
  pop_s("currency_type", cgglob.CurrencyType, "Currency type");
  pop_i("calc_mode", cgglob.CalculationMode, "Calculation mode");
  pop_s("account", cgglob.Account, "Account - customer/supplier etc.");
  pop_s("item", cgglob.Item, "Item - order/invoice number etc.");
  pop_s("entity_key", cgglob.EntityKey, "Entity key - order/invoice to calculate against");
  pop_s("line_order", cgglob.LineOrOrder, "Line/order indicator - L or O");
  pop_s("basecurr", cgglob.BaseCurrency, "Base currency");
  pop_s("trancurr", cgglob.TransactionCurrency, "Transaction currency");
}

void cg_parameters_to_stderr() {
  std::fprintf(stderr, "\n**** CGChargeCalculation - Parameters *****\n\n");
  line("Option Name", cgglob.OptionName);
  line("Calculation entity", cgglob.CalculationEntity);
  line("Entity type (qualifier)", cgglob.EntityQualifier);
  line("Links on entity list", rows_of(cgglob.EntityList));
  line("Links on class list", rows_of(cgglob.ClassList));
  // Counts the scheme list the caller passed. One that the calculation builds from the class list
  // does not exist yet, since the prompt comes before the schemes are walked.
  line("Links on scheme list", rows_of(cgglob.SchemeList));
  line("Links on repository", rows_of(cgglob.RepositoryList));
  line("Effective date", cgglob.EffectiveDate);
  line("Year", cgglob.Year);
  line("Period", cgglob.Period);
  line("Currency type", cgglob.CurrencyType);
  line("Calculation mode", cgglob.CalculationMode);
  line("Account - customer/supplier etc.", cgglob.Account);
  line("Item - order/invoice number etc.", cgglob.Item);
  line("Entity key - order/invoice to calculate against", cgglob.EntityKey);
  line("Line/order indicator - L or O", cgglob.LineOrOrder);
  line("Base currency", cgglob.BaseCurrency);
  line("Transaction currency", cgglob.TransactionCurrency);
  std::fprintf(stderr, "\n\n************ Internal values ************\n\n");
  line("System date", cgglob.SystemDate);
  std::fprintf(stderr, "\n*******************************************\n");
  // Flushed so that the written parameters are out before the list pop-ups take over.
  std::fflush(stderr);
  PopEntityList(cgglob.EntityList);
  PopClassList(cgglob.ClassList);
  PopChgSchemeList(cgglob.SchemeList);
}
