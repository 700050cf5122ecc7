// Switches computed from several feature items, their aliases, and the
// master-database switches.
#include "src/datafile/settings/combined_switches.h"

#include <cstring>

#include "platform/globals/globals.h"

using feature_switches::HeldAnswer;
using feature_switches::item;

// Joins the answers of feature items, the current module and the master-database test into single
// switches. Some keep their result in a HeldAnswer of their own, computed on the first call and
// not asked again; the others combine anew at each call, though a cached item beneath them still
// gives its held answer. Operands are asked from left to right, and asking stops as soon as the
// result is settled.
int UsingDA0331() { return item<331>() && std::strcmp(Get_module(), "vl") != 0 ? 1 : 0; }

// An installed DA0417 settles the answer at 0 before item 460 is asked.
int UsingDA0460() { return !UsingDA0417() && item<460>() ? 1 : 0; }

// Goes through UsingDA0460 rather than the bare item, so DA0417 turns this switch off as well.
int UsingDA0525() { return UsingDA0460() && item<525>() ? 1 : 0; }

int UsingDA0262Or0526Or0615() {
  static HeldAnswer held;
  return held.get([] { return UsingDA0262() || UsingDA0526() || UsingDA0615() ? 1 : 0; });
}

int UsingDA0370And0361() { return UsingDA0370() && UsingDA0361() ? 1 : 0; }

int UsingDA0417And0477() {
  static HeldAnswer held;
  return held.get([] { return UsingDA0417() && UsingDA0477() ? 1 : 0; });
}

int UsingDA0746And0820() { return UsingDA0746() && UsingDA0820() ? 1 : 0; }
int UsingDA0659And0813() { return UsingDA0659() && UsingDA0813() ? 1 : 0; }
int UsingDA0659And0814() { return UsingDA0659() && UsingDA0814() ? 1 : 0; }
int UsingDA0838Or0789() { return UsingDA0838() || UsingDA0789() ? 1 : 0; }
int UsingDA0938Or0789() { return UsingDA0938() || UsingDA0789() ? 1 : 0; }
int UsingDA0514And0864() { return UsingDA0514() && UsingDA0864() ? 1 : 0; }
int UsingDA0403Or0533Or0534() { return UsingDA0403() || UsingDA0533() || UsingDA0534() ? 1 : 0; }
int UsingDA0403Or0501() { return UsingDA0403() || UsingDA0501() ? 1 : 0; }

int UsingDA0534Alias() { return UsingDA0534(); }
int UsingDA0512Alias() { return UsingDA0512(); }
int UsingDA0526Alias() { return UsingDA0526(); }
int UsingDA0551Alias() { return UsingDA0551(); }

int CurrencyCodeTables() { return UsingDA0848(); }
int CurrencyCodeTablesFor(const char*) { return CurrencyCodeTables(); }

int MasterOrDA0651() {
  // The result is held as a whole: once it is computed, neither the database test nor DA0651 is
  // asked again here.
  static HeldAnswer held;
  return held.get([] { return IsMasterDatabase() || UsingDA0651() ? 1 : 0; });
}

int MasterOrDA0459() {
  static HeldAnswer held;
  return held.get([] { return IsMasterDatabase() || UsingDA0459() ? 1 : 0; });
}

int AlwaysOnSwitch() { return 1; }
