// Account resolution and segment substitution of stock postings.
#include "src/stock/postings/account_substitution.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/output/printlog.h"
#include "platform/core/values/strings.h"
#include "src/datafile/debug_pop.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"

namespace {

// What the substitutions of the movement in progress take.
struct SubstitutionSources {
  std::string module;
  std::string project;
  std::string analysis[3];
  std::string warehouse;
};

// One set of values serves the whole program and stays until the next Set call, so both setters
// must run before a movement's accounts are resolved.
SubstitutionSources& sources() {
  static SubstitutionSources kept;
  return kept;
}

// Indexed by slot number. Only the pointers are kept, so a text must outlive the postings that use
// it.
const char* wip_slots[5] = {};

// The start of segment n (from 1): past n - 1 "-".
char* segment_start(int n, char* account) {
  // For "100-20-3", n = 2 gives "20-3" and n = 3 gives "3". With too few segments the result is
  // the terminating NUL, and the fill loops then change nothing.
  char* at = account;
  for (int skipped = 1; skipped < n && *at; ++at)
    if (*at == '-') ++skipped;
  return at;
}

}  // namespace

void SetSubstitutionSources(const stock_rec* stock, const char* project) {
  SubstitutionSources& kept = sources();
  // A null project becomes an empty text, which fills nothing and leaves the placeholders
  // standing.
  kept.project = trimmed_right(project ? project : "");
  kept.analysis[0] = stock ? field_text(stock->analysis_a, sizeof stock->analysis_a) : "";
  kept.analysis[1] = stock ? field_text(stock->analysis_b, sizeof stock->analysis_b) : "";
  kept.analysis[2] = stock ? field_text(stock->analysis_c, sizeof stock->analysis_c) : "";
  kept.warehouse = stock ? field_text(stock->warehouse, 2) : "";
}

void SetSubstitutionModule(const char* module) { sources().module = module ? std::string(module, strnlen(module, 2)) : ""; }

const char* SubstitutionProject() { return sources().project.c_str(); }

void FillAccountSegment(int n, char* account, const char* text) {
  const bool across_segments = UsingDA0432() != 0;
  const char* next = text;
  for (char* at = segment_start(n, account); *at && *next; ++at) {
    if (*at == '-' && !across_segments) break;
    if (*at == '?') *at = *next++;
  }
}

void FillAccountSegmentCode(int n, char* account, const char* code) {
  const char* next = code;
  for (char* at = segment_start(n, account); *at && *next; ++at) {
    while (*next == '-') ++next;
    // Skipping hyphens can reach the end of the code; without this test the NUL would be written
    // over a placeholder and cut the account short.
    if (!*next) break;
    if (*at == '?' || *at == '!') *at = *next++;
  }
}

// The order decides who wins: a filled placeholder is gone, so where two keys name the same
// segment the earlier one takes it and a later one gets only what is left. A segment number of 0
// switches a substitution off.
void ApplyAccountSubstitutions(char* account, int type) {
  const SubstitutionSources& kept = sources();
  if (const int n = SysKeyInt("STNLWCDEP", "10")) {
    if (kept.module == "st")
      FillAccountSegment(n, account, kept.project.c_str());
    else
      FillAccountSegmentCode(n, account, kept.project.c_str());
  }
  const char* analysis_keys[3] = {"STNLWCANA", "STNLWCANB", "STNLWCANC"};
  for (int i = 0; i < 3; ++i)
    if (const int n = SysKeyInt(analysis_keys[i], "10")) FillAccountSegment(n, account, kept.analysis[i].c_str());
  if (const int n = SysKeyInt("STNLWCWH", "10")) FillAccountSegment(n, account, kept.warehouse.c_str());
  if (type == kProjectAccount && UsingDA0432())
    if (const int n = SysKeyInt("STNLWCCC", "10")) FillAccountSegmentCode(n, account, kept.project.c_str());
  if (type == kWipAccount && UsingDA0501()) {
    const char* wip_keys[4] = {"STNLWCWC", "STNLWCMC", "STNLWCSG", "STNLWCOP"};
    for (int slot = 1; slot <= 4; ++slot) {
      const int n = SysKeyInt(wip_keys[slot - 1], "10");
      if (n && wip_slots[slot]) FillAccountSegment(n, account, wip_slots[slot]);
    }
  }
}

void ResolveNominalAccount(char* field, const char* key, int type) {
  char working[40] = {};
  std::snprintf(working, sizeof working, "%.17s", field);
  if (trimmed_right(working).empty()) {
    const std::string value = key && *key ? trimmed_right(SysKeyValue(key, "10")) : std::string();
    if (value.empty()) {
      // This text is longer than the field: the final cut to 16 keeps the ten characters of the
      // key name, the blank and the first five characters of the message.
      std::snprintf(working, sizeof working, "%-10.10s%c%-11.11s", key ? key : "", ' ', fmsg("blank", 0));
    } else {
      std::snprintf(working, sizeof working, "%.16s", value.c_str());
      ApplyAccountSubstitutions(working, type);
    }
  } else {
    ApplyAccountSubstitutions(working, type);
  }
  // Whichever branch ran, the field ends up as exactly 16 characters and a NUL, padded with
  // blanks.
  std::snprintf(field, 17, "%-16.16s", working);
}

const char* WiPSource(int slot, const char* text) {
  if (slot < 0 || slot > 4) {
    if (StockOperatorPresent())
      debug_pop_long("stype", slot, "WiPSource: argument invalid", 0);
    else
      printlog("WiPSource: argument invalid", std::to_string(slot).c_str(), 0);
    return nullptr;
  }
  // A null text only reads the slot, so it cannot be used to empty one.
  if (text) wip_slots[slot] = text;
  return wip_slots[slot];
}

// A blank account does not stop the loop, so all four fields are set even when the result is
// false. MovementPosting::run then leaves the split off and the stock side goes out as one amount.
bool LoadBomSplitAccounts(char (*accounts)[18]) {
  const char* keys[4] = {"BMNLSPMAT", "BMNLSPLAB", "BMNLSPOVH", "BMNLSPSUB"};
  bool all = true;
  for (int i = 0; i < 4; ++i) {
    std::snprintf(accounts[i], 18, "%.16s", SysKeyValue(keys[i], "10"));
    if (trimmed_right(accounts[i]).empty()) all = false;
  }
  return all;
}
