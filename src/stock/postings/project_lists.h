// The project postings of stock: the two lists a movement gathers by
// project, expense code and account (what leaves stock, what the receiving
// side takes), and the stock-to-project rows (stprtr.m) they are written as.
#pragma once

#include <cstddef>

#include "src/datafile/list/linked_list.h"

struct stnlmov_rec;
struct stprtr_rec;
struct stquepr_rec;
struct stock_settings_rec;

#pragma pack(push, 1)
struct project_list_entry {
  char project[20];  // key: project, expense code and account
  char expense_code[20];
  char account[16];
  char filler[2];
  double amount;
};
#pragma pack(pop)
static_assert(sizeof(project_list_entry) == 66);
static_assert(offsetof(project_list_entry, account) == 40);
static_assert(offsetof(project_list_entry, amount) == 58);

// With BMProjectPosting: issues of module "bm" and receipts of its F and K,
// and J of module "st", carry their value to projects by cost element.
bool IssueProjectElements(const char* module, char letter);
bool ReceiptProjectElements(const char* module, char letter);

// Creates both lists, empty; frees them.
void StartProjectLists();
void FreeProjectLists();
LinkedList* MaterialList();
LinkedList* ReceiptList();

// The lists of one movement: started when the movement carries its value
// to projects, freed on every way out.
class ProjectListsScope {
 public:
  explicit ProjectListsScope(bool kept) : kept_(kept) {
    if (kept_) StartProjectLists();
  }
  ~ProjectListsScope() {
    if (kept_) FreeProjectLists();
  }
  ProjectListsScope(const ProjectListsScope&) = delete;
  ProjectListsScope& operator=(const ProjectListsScope&) = delete;

 private:
  bool kept_;
};

// Adds the movement values of stock_settings to both lists for the queue
// layer's project row (its project and four expense codes).
void AddMovementToLists(const stquepr_rec* layer, const stock_settings_rec* settings);
// Adds the amount (rounded to the company currency; 0 is ignored) to the
// entry of project, expense code and account, made when missing.
void AddListAmount(LinkedList* list, const char* project, const char* expense_code, const char* account,
                   double amount);

// Writes one stprtr.m row per non-zero entry, the amount negated unless
// sign is 1; the row's letter is the given one.
void PostProjectList(int sign, char letter, LinkedList* list, const stnlmov_rec* posting, stprtr_rec* row);
// A stprtr.m row of the posting record: letter, description, day number,
// flag, amount, and the key of its account and reference with the next
// sequence.
void BuildProjectRow(char letter, const stnlmov_rec* posting, stprtr_rec* row);
// One above the highest sequence of the account and reference, 0 for the
// first; also kept as the last sequence used. A read that fails marks the
// open document failed (the run ends when none is open).
int NextProjectRowSequence(const char* account, const char* reference);
// Writes the row to stprtr.m; a failure is reported by its key.
bool WriteProjectRow(const stprtr_rec* row);
