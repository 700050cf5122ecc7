// The accounts of stock postings: a reference-row field or, where it is
// blank, the posting letter's system key, with segments of the account
// replaced by the movement's project, analysis codes, warehouse and
// work-in-progress texts.
#pragma once

struct stock_rec;

// Substitution types: 0 plain, 1 and 2 the work-in-progress texts with
// DA0501 (2), 99 the cost-centre project with DA0432.
inline constexpr int kPlainAccount = 0;
inline constexpr int kWipAccount = 2;
inline constexpr int kProjectAccount = 99;

// Remembers the stock row's analysis codes and warehouse and the project
// code that the substitutions take, as every posted movement does.
void SetSubstitutionSources(const stock_rec* stock, const char* project);
// The module of the movement being posted ("st" fills the project segment
// by its placeholders "?" only).
void SetSubstitutionModule(const char* module);
// The project code of the movement being posted.
const char* SubstitutionProject();

// Rewrites the account field (18 bytes) in place as "%-16.16s": its own
// code with the substitutions applied, or when blank the key's value so
// substituted; a blank key gives the key name, a blank and the "blank"
// text, so the posting shows which key is missing.
void ResolveNominalAccount(char* field, const char* key, int type);
void ApplyAccountSubstitutions(char* account, int type);
// From segment n on (segments end with "-"), each "?" takes the next
// character of the text; the walk ends with the account, the text or (unless
// DA0432) the segment.
void FillAccountSegment(int n, char* account, const char* text);
// The same with "?" and "!" as placeholders; a "-" of the code uses none,
// and the walk runs on over segment ends.
void FillAccountSegmentCode(int n, char* account, const char* code);

// The work-in-progress texts of substitution type 2 (slots 1 to 4 for
// "STNLWCWC", "STNLWCMC", "STNLWCSG", "STNLWCOP"): a text given is kept in
// the slot; the slot's text is returned. Another slot is shown as invalid
// and gives null.
const char* WiPSource(int slot, const char* text);

// The four BOM split accounts "BMNLSPMAT", "BMNLSPLAB", "BMNLSPOVH",
// "BMNLSPSUB" (16 characters each) into four 18-byte fields; true when all
// four are given.
bool LoadBomSplitAccounts(char (*accounts)[18]);
