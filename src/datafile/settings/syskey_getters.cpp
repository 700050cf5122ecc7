// Typed getters of system keys, each with its own kept slot where the value
// is kept for the run.
#include "src/datafile/settings/syskey_getters.h"

#include <cstdlib>
#include <cstring>

#include "platform/globals/globals.h"
#include "src/datafile/settings/syskeys.h"

namespace {

// One kept value: a 32-byte slot and whether the key was found.
struct KeptKey {
  // As large as the row's value field, so the 31 characters and NUL that SysKeyCopy may write fit
  // exactly.
  char slot[sizeof(sysdir_rec::value)] = {};
  bool found = false;

  const char* text(const char* name) {
    // A failed SysKeyCopy leaves the slot untouched, so a key not yet found reads as "" and found
    // stays false for the next try.
    if (!found) found = SysKeyCopy(name, slot) != 0;
    return slot;
  }
  bool equals(const char* name, const char* wanted) {
    return std::strcmp(text(name), wanted) == 0;
  }
};

bool all_blank(const char* text) {
  for (; *text; ++text)
    if (*text != ' ') return false;
  return true;
}

// Turns the -1 of SysKeyYes into 1; getters that return SysKeyYes directly answer -1 instead, so
// callers should test for non-zero rather than for 1.
int yes(const char* name) { return SysKeyYes(name, "00") ? 1 : 0; }

}  // namespace

int SLSeqCustomer() {
  static KeptKey kept;
  return kept.equals("SLSEQCUST", "YES");
}

int PLSeqSupplier() {
  static KeptKey kept;
  return kept.equals("PLSEQSUPP", "YES");
}

int LocalDecimals() {
  static KeptKey kept;
  return static_cast<int>(std::strtol(kept.text("LOCALDEC"), nullptr, 10));
}

// Each expansion defines a function with its own static slot, so the texts of two getters never
// overwrite each other and a returned pointer stays valid for the run.
#define KEPT_TEXT_GETTER(getter, key) \
  const char* getter() {              \
    static KeptKey kept;              \
    return kept.text(key);            \
  }

KEPT_TEXT_GETTER(CBFilesDir, "CBFILESDD")
KEPT_TEXT_GETTER(SLFilesDir, "SLFILESDD")
KEPT_TEXT_GETTER(PLFilesDir, "PLFILESDD")
KEPT_TEXT_GETTER(OPFilesDir, "OPFILESDD")
KEPT_TEXT_GETTER(NLFilesDir, "NLFILESDD")
KEPT_TEXT_GETTER(WorkDir, "WORKDD")
KEPT_TEXT_GETTER(CEFilesDir, "CEFILESDD")
KEPT_TEXT_GETTER(NFFilesDir, "NFFILESDD")
KEPT_TEXT_GETTER(SLPeriod, "SLPERIOD")
KEPT_TEXT_GETTER(NLYear, "NLYEAR")
KEPT_TEXT_GETTER(NLBaseCurr, "NLBASECURR")
KEPT_TEXT_GETTER(SLCurrType, "SLCURRTYPE")
KEPT_TEXT_GETTER(PLCurrType, "PLCURRTYPE")
KEPT_TEXT_GETTER(PLYear, "PLYEAR")
KEPT_TEXT_GETTER(PLPeriod, "PLPERIOD")
KEPT_TEXT_GETTER(SLYear, "SLYEAR")
KEPT_TEXT_GETTER(NLNFAAccount, "NLNFAACC")

#undef KEPT_TEXT_GETTER

const char* BaseCurr() {
  static KeptKey kept;
  if (!kept.found) {
    // An empty BASECURR falls back to NLBASECURR in the same slot.
    kept.text("BASECURR");
    // Both resets are needed before the second read: with found still true, text() would hand back
    // the blank slot without reading, and without the clearing a missing NLBASECURR would leave
    // the blanks of BASECURR instead of "". When both keys are missing, the next call begins again
    // with BASECURR.
    if (!kept.found || all_blank(kept.slot)) {
      kept.found = false;
      std::memset(kept.slot, 0, sizeof kept.slot);
      kept.text("NLBASECURR");
    }
  }
  return kept.slot;
}

int ChequeNoLength() {
  static int length = 0;
  // Zero marks a length not yet worked out. The result is never zero, so the key is read once: "8"
  // gives 8, "12" gives 6, and a missing key also settles on 6 for the rest of the run.
  if (length == 0) {
    char value[sizeof(sysdir_rec::value)] = {};
    int n = SysKeyCopy("CECHEQNUM", value) ? static_cast<int>(std::strtol(value, nullptr, 10)) : 0;
    length = n >= 1 && n <= 10 ? n : 6;
  }
  return length;
}

int SLBalanceForward() {
  static KeptKey kept;
  return kept.equals("SLBFORWARD", "YES");
}

int SLMultiCompany() {
  static KeptKey kept;
  return kept.equals("SLMULTCOMP", "YES");
}

int PLMultiCompany() {
  static KeptKey kept;
  return kept.equals("PLMULTCOMP", "YES");
}

int NLMultiCurrency() {
  static KeptKey kept;
  return kept.equals("NLMULTCURR", "YES");
}

int AustralianCompany() {
  static KeptKey kept;
  return kept.equals("CUCOUNTRY", "AUS");
}

int SLTurnover() {
  static KeptKey kept;
  return kept.equals("SLTURNOVER", "YES");
}

int OPInstalled() { return yes("OP_INSTAL"); }

int EIOrEOInstalled() {
  // The conditional applies to the whole "or" expression, and EO_INSTAL is read only when
  // EI_INSTAL is not "YES".
  return SysKeyYes("EI_INSTAL", "10") || SysKeyYes("EO_INSTAL", "10") ? 1 : 0;
}

const char* NLPeriod() { return SysKeyValue("NLPERIOD", "11"); }

int CBInstalled() { return yes("CB_INSTAL"); }
int NLInstalled() { return yes("NL_INSTAL"); }
int NLInstalledYes() { return SysKeyYes("NL_INSTAL", "00"); }
int ChequeLanguage() { return SysKeyYes("CHEQLANG", "00"); }

int StockFifoLifo() {
  // The key is read again for the second comparison because the returned text belongs to the
  // callee only until its next read.
  if (std::strcmp(SysKeyValue("STLIFOFIFO", "00"), "FIFO") == 0) return 1;
  return std::strcmp(SysKeyValue("STLIFOFIFO", "00"), "LIFO") == 0 ? 1 : 0;
}

int SerialFifoLifo() {
  // The key reads below can change the status code, so the caller's status is put aside and
  // restored after them.
  const int saved = *Geterrcode();
  const int result = SysKeyYes("STPSERIAL", "00") && StockFifoLifo() ? -1 : 0;
  *Geterrcode() = saved;
  return result;
}

int PONRVat() { return SysKeyYes("PONRVAT", "00"); }
int POBatVat() { return SysKeyYes("POBATVAT", "00"); }

int LocalBankFormat() {
  // BAFORMAT is not read unless BA_INSTAL is "YES", so its plain read cannot complain about a
  // missing key where the module is not installed.
  return SysKeyYes("BA_INSTAL", "00") && std::strcmp(SysKeyValue("BAFORMAT", "00"), "LOCAL") == 0
             ? 1
             : 0;
}
