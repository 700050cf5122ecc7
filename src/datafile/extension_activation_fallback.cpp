// The answer of an extension table's activation, for builds whose switch
// evaluation is not linked in: a weak definition that knows the switches of
// the VAT-code and legal-paper extensions and takes every other one as off.
// The full evaluation, where present, replaces it at link time.
#include "src/datafile/combined_switches.h"
#include "src/datafile/extdef.h"
#include "src/datafile/module_switches.h"
#include "src/datafile/using_da.h"

namespace {

int term_on(FxSwitch term) {
  switch (term) {
    case FxSwitch::always: return 1;
    case FxSwitch::UsingDA0370: return UsingDA0370() ? 1 : 0;
    case FxSwitch::UsingDA0370And0361: return UsingDA0370And0361() ? 1 : 0;
    case FxSwitch::UsingDA0483: return UsingDA0483() ? 1 : 0;
    case FxSwitch::UsingDA0515: return UsingDA0515() ? 1 : 0;
    case FxSwitch::UsingDA0940: return UsingDA0940() ? 1 : 0;
    case FxSwitch::LegalPaperIndia: return LegalPaperIndia();
    case FxSwitch::LegalPaperMode: return LegalPaperMode() != 0 ? 1 : 0;
    default: return 0;
  }
}

}  // namespace

__attribute__((weak)) int FxActivationOn(const FxActivation& activation) {
  if (activation.join == FxJoin::one) return term_on(activation.terms[0]);
  const bool any = activation.join == FxJoin::any;
  for (FxSwitch term : activation.terms) {
    if (term == FxSwitch::none) break;
    const bool on = term_on(term) != 0;
    if (any && on) return 1;
    if (!any && !on) return 0;
  }
  return any ? 0 : 1;
}
