// Whether an extension table is active: its switches asked once, when the
// table's extension information is built.
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extdef.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"

namespace {

// Turns one switch term into the answer of its getter. The getter's int is passed on as it comes,
// not brought to 0 or 1, so FxActivationOn tests it against zero and a new caller must do the
// same. A new enumerator needs its own case here, or the term counts as off.
int switch_on(FxSwitch term) {
  switch (term) {
    // Off as a single term; in a list of terms FxActivationOn stops at it before it is ever asked
    // here.
    case FxSwitch::none: return 0;
    // On without asking any setting.
    case FxSwitch::always: return 1;
    case FxSwitch::BMProjectPosting: return BMProjectPosting();
    case FxSwitch::LegalPaperIndia: return LegalPaperIndia();
    case FxSwitch::LegalPaperMode: return LegalPaperMode();
    case FxSwitch::LocalBankFormat: return LocalBankFormat();
    case FxSwitch::MasterOrDA0651: return MasterOrDA0651();
    case FxSwitch::NarrativeType079InUse: return NarrativeType079InUse();
    case FxSwitch::OPPartRelease: return OPPartRelease();
    case FxSwitch::PLABCAnalysis: return PLABCAnalysis();
    // The project terms share one getter and differ only in the code text they pass, so that text
    // must match the enumerator.
    case FxSwitch::ProjectDA0567: return UsingProject("DA0567");
    case FxSwitch::ProjectDA0589: return UsingProject("DA0589");
    case FxSwitch::ProjectDA0596: return UsingProject("DA0596");
    case FxSwitch::ProjectDA0609: return UsingProject("DA0609");
    case FxSwitch::ProjectDA0611: return UsingProject("DA0611");
    case FxSwitch::RBInstalled: return RBInstalled();
    // The first character of the key's value is tested, so an empty value means off and neither DA
    // getter is then asked. With a value present, either getter is enough. The parentheses matter:
    // && binds tighter than ||, so without them UsingDA0405 alone would switch the term on.
    case FxSwitch::StLifoFifoWithDA0545Or0405: return *SysKeyValue("STLIFOFIFO", "10") != '\0' && (UsingDA0545() || UsingDA0405());
    case FxSwitch::SysKeyCK_INSTAL: return SysKeyYes("CK_INSTAL", "00");
    case FxSwitch::SysKeyFACENTURY: return SysKeyYes("FACENTURY", "00");
    case FxSwitch::SysKeyIE_INSTAL: return SysKeyYes("IE_INSTAL", "00");
    case FxSwitch::SysKeyNLVATLINES: return SysKeyYes("NLVATLINES", "00");
    case FxSwitch::SysKeyWP_INSTAL: return SysKeyYes("WP_INSTAL", "00");
    case FxSwitch::UsingDA0167: return UsingDA0167();
    case FxSwitch::UsingDA0199: return UsingDA0199();
    case FxSwitch::UsingDA0235: return UsingDA0235();
    case FxSwitch::UsingDA0236: return UsingDA0236();
    case FxSwitch::UsingDA0237: return UsingDA0237();
    case FxSwitch::UsingDA0238: return UsingDA0238();
    case FxSwitch::UsingDA0263: return UsingDA0263();
    case FxSwitch::UsingDA0331: return UsingDA0331();
    case FxSwitch::UsingDA0361: return UsingDA0361();
    case FxSwitch::UsingDA0370: return UsingDA0370();
    // A combined condition with a getter of its own counts as one term, so it can stand beside
    // other terms in an activation's list.
    case FxSwitch::UsingDA0370And0361: return UsingDA0370And0361();
    case FxSwitch::UsingDA0398: return UsingDA0398();
    case FxSwitch::UsingDA0403: return UsingDA0403();
    case FxSwitch::UsingDA0405: return UsingDA0405();
    case FxSwitch::UsingDA0408: return UsingDA0408();
    case FxSwitch::UsingDA0417: return UsingDA0417();
    case FxSwitch::UsingDA0417And0477: return UsingDA0417And0477();
    case FxSwitch::UsingDA0431: return UsingDA0431();
    case FxSwitch::UsingDA0432: return UsingDA0432();
    case FxSwitch::UsingDA0460: return UsingDA0460();
    case FxSwitch::UsingDA0467: return UsingDA0467();
    case FxSwitch::UsingDA0476: return UsingDA0476();
    case FxSwitch::UsingDA0481: return UsingDA0481();
    case FxSwitch::UsingDA0483: return UsingDA0483();
    case FxSwitch::UsingDA0501: return UsingDA0501();
    case FxSwitch::UsingDA0512: return UsingDA0512();
    case FxSwitch::UsingDA0515: return UsingDA0515();
    case FxSwitch::UsingDA0525: return UsingDA0525();
    case FxSwitch::UsingDA0526: return UsingDA0526();
    case FxSwitch::UsingDA0533: return UsingDA0533();
    case FxSwitch::UsingDA0534: return UsingDA0534();
    // Asks a different function from the UsingDA0534 term above, so the two cases are not
    // interchangeable.
    case FxSwitch::UsingDA0534Alias: return UsingDA0534Alias();
    case FxSwitch::UsingDA0537: return UsingDA0537();
    case FxSwitch::UsingDA0543: return UsingDA0543();
    case FxSwitch::UsingDA0545: return UsingDA0545();
    case FxSwitch::UsingDA0551Alias: return UsingDA0551Alias();
    case FxSwitch::UsingDA0552: return UsingDA0552();
    case FxSwitch::UsingDA0554: return UsingDA0554();
    case FxSwitch::UsingDA0558: return UsingDA0558();
    case FxSwitch::UsingDA0569: return UsingDA0569();
    case FxSwitch::UsingDA0582: return UsingDA0582();
    case FxSwitch::UsingDA0585: return UsingDA0585();
    case FxSwitch::UsingDA0588: return UsingDA0588();
    case FxSwitch::UsingDA0594: return UsingDA0594();
    case FxSwitch::UsingDA0615: return UsingDA0615();
    case FxSwitch::UsingDA0616: return UsingDA0616();
    case FxSwitch::UsingDA0617: return UsingDA0617();
    case FxSwitch::UsingDA0650: return UsingDA0650();
    case FxSwitch::UsingDA0654: return UsingDA0654();
    case FxSwitch::UsingDA0658: return UsingDA0658();
    case FxSwitch::UsingDA0659: return UsingDA0659();
    case FxSwitch::UsingDA0659And0813: return UsingDA0659And0813();
    case FxSwitch::UsingDA0659And0814: return UsingDA0659And0814();
    case FxSwitch::UsingDA0674: return UsingDA0674();
    case FxSwitch::UsingDA0675: return UsingDA0675();
    case FxSwitch::UsingDA0682: return UsingDA0682();
    case FxSwitch::UsingDA0687: return UsingDA0687();
    case FxSwitch::UsingDA0688: return UsingDA0688();
    case FxSwitch::UsingDA0689: return UsingDA0689();
    case FxSwitch::UsingDA0690: return UsingDA0690();
    case FxSwitch::UsingDA0702: return UsingDA0702();
    case FxSwitch::UsingDA0715: return UsingDA0715();
    case FxSwitch::UsingDA0720: return UsingDA0720();
    case FxSwitch::UsingDA0740: return UsingDA0740();
    case FxSwitch::UsingDA0746And0820: return UsingDA0746And0820();
    case FxSwitch::UsingDA0766: return UsingDA0766();
    case FxSwitch::UsingDA0769: return UsingDA0769();
    case FxSwitch::UsingDA0789: return UsingDA0789();
    case FxSwitch::UsingDA0820: return UsingDA0820();
    case FxSwitch::UsingDA0838Or0789: return UsingDA0838Or0789();
    case FxSwitch::UsingDA0848: return UsingDA0848();
    case FxSwitch::UsingDA0930: return UsingDA0930();
    case FxSwitch::UsingDA0940: return UsingDA0940();
    case FxSwitch::UsingDA0995: return UsingDA0995();
    case FxSwitch::WSProjectPosting: return WSProjectPosting();
  }
  // Reached when the value matches no case. The switch has no default label, which lets a compiler
  // warn about an enumerator left out.
  return 0;
}

}  // namespace

// Gives exactly 1 or 0. Terms are asked in order and the asking stops at the first one that
// decides the result, so later getters may not be called.
int FxActivationOn(const FxActivation& activation) {
  // Only the first term counts with this join; any further terms are ignored.
  if (activation.join == FxJoin::one) return switch_on(activation.terms[0]) != 0;
  // Any join other than one and any is handled as "all terms must be on".
  const bool any = activation.join == FxJoin::any;
  for (FxSwitch term : activation.terms) {
    // The first none ends the list. Were it asked as a term, its 0 would make an "all" list such
    // as {on, none} come out as off.
    if (term == FxSwitch::none) break;
    // One comparison serves both joins: under any, a term that is on gives true == true and
    // returns 1; under all, a term that is off gives false == false and returns 0.
    if ((switch_on(term) != 0) == any) return any;  // settled
  }
  // No term decided: under any they were all off, giving 0; under all they were all on, giving 1.
  // A list that starts with none therefore gives 0 under any and 1 under all.
  return !any;
}
