// Inter-company balancing lines of a multi-company posting: every line on
// a code of another company than the posting company gets a pair of lines
// on the two companies' inter-company accounts (nlintco.m), so that each
// company's books balance on their own. Short codes are expanded first.
#pragma once

#include <cstddef>
#include <cstdio>
#include <list>
#include <map>
#include <string>

inline constexpr int nlintco_file = 248;

#pragma pack(push, 1)
// The inter-company accounts of a pair of companies, as seen from the
// first company of the key.
struct nlintco_rec {
  char companies[34];      // "%-16.16s%-16.16s" of the two companies; key 1
  char first_account[18];  // the first company's inter-company account
  char second_account[18];
  char first_text[32];
  char second_text[33];
  char filler_135[63];
};
#pragma pack(pop)
static_assert(sizeof(nlintco_rec) == 198);
static_assert(offsetof(nlintco_rec, first_account) == 34);
static_assert(offsetof(nlintco_rec, second_account) == 52);
static_assert(offsetof(nlintco_rec, first_text) == 70);
static_assert(offsetof(nlintco_rec, second_text) == 102);

// One detail line of a posting file with its follow-up lines and its
// number among the file's detail lines (from 1).
struct intercompany_line {
  std::string text;        // up to 269 characters
  std::string emu;         // its " EMU" line, or ""
  std::string line_0838;   // its "0838" line, or ""
  int number = 0;
  int expansions = 0;      // short codes expanded to reach this line
};
using intercompany_lines = std::list<intercompany_line>;

// The pairs looked up during a program run, by "%-16.16s%-16.16s" of the
// posting company and the other company: the row as seen from the posting
// company (accounts and texts swapped for a row stored the other way
// round), and whether there is one. Both directions are cached per look-up,
// at most intercompany_cached_lookups look-ups; later ones are read each
// time.
inline constexpr int intercompany_cached_lookups = 100;
struct intercompany_pair {
  bool found = false;
  nlintco_rec row{};
};
struct intercompany_pair_cache {
  std::map<std::string, intercompany_pair> entries;
  int lookups = 0;
};

// The tables and settings the balancing reads: nlintco.m and nlcode.m (-1:
// opened here in "NLFILESDD" and closed again) and the length of the
// company segment of a code (the first segment of "NLCCSTR").
struct intercompany_context {
  int pairs_handle = -1;
  int short_codes_handle = -1;
  int company_length = 0;
};

// The length of the company segment of a code: the first segment of the
// cost-centre structure ("NLCCSTR"); 0 without one.
int intercompany_segment_length(const char* cost_centre_structure);

// Expands the short codes of the list, then looks up each line's company
// pair and, with the write flag, writes every line and its balancing lines
// to the output file. 0 when every line was handled; the number of the first
// line whose pair is missing; -1 when a table cannot be opened or read.
int intercompany_balance_lines(intercompany_lines& lines, intercompany_pair_cache& cache, bool write,
                               std::FILE* output, const std::string& posting_company,
                               const intercompany_context& context);

// One line: written (with the write flag) with its balancing lines when its
// company is not the posting company. 1 when handled, 0 when its pair is
// missing, -1 when nlintco.m cannot be read. The pair of the line's company
// is left in pair.
int intercompany_pair_line(const intercompany_line& line, intercompany_pair_cache& cache, bool write,
                           std::FILE* output, const std::string& posting_company,
                           const intercompany_context& context, intercompany_pair* pair);

// Writes the two balancing lines of a line of another company, each with
// the line's follow-up lines: the line's amounts on the posting company's
// inter-company account, the amounts negated on the other company's.
void intercompany_write_pair(const intercompany_line& line, std::FILE* output, const intercompany_pair& pair);

// The company of a nominal code (its first company-segment characters), or
// of the first target of a short code, by the tables of the context.
std::string intercompany_code_company(const std::string& code, const intercompany_context& context);
// The same by the current company's "NLCCSTR" and nlcode.m (opened and
// closed for the call).
std::string intercompany_nl_code(const std::string& code);
