// The project lists of a movement and their stock-to-project rows.
#include "src/stock/postings/project_lists.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/values/dates.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "src/assets/projects/pb_order_amounts.h"
#include "src/pricing/units/quantity_rounding.h"
#include "src/common/browses/project_browse.h"
#include "src/common/tables/stock_table_families.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/cost_elements.h"
#include "src/stock/postings/posting_failures.h"
#include "src/stock/postings/posting_tables.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/stock_settings.h"
#include "src/tables/projects/project_tables.h"

namespace {

// Collects the value of a movement, layer by layer, into two lists and then writes each list out
// as stock-to-project rows. One list holds the project side of the layers used, the other the
// receiving side; amounts with the same project, expense code and account are merged into one
// entry. The lists are shared by the whole process, so the order is StartProjectLists,
// AddMovementToLists for each layer, PostProjectList for each list, then FreeProjectLists. Row
// sequences are read from the table, so each row is written before the next is built.
LinkedList material_list{};
LinkedList receipt_list{};
int last_sequence = 0;

// Project 20, expense code 20 and account 16 characters, blank padded, at the start of each entry.
constexpr int kListKeyLength = 56;

void create_list(LinkedList* list) {
  // A list left from an earlier movement is released first; clearing the struct without this would
  // lose its entries.
  if (list_created(list)) list_free(list);
  *list = LinkedList{};
  list->data_size = sizeof(project_list_entry);
  list->mode = 'U';
  list->key_count = 1;
  list->key_offset[0] = 0;
  list->key_length[0] = kListKeyLength;
  list_create(list);
}

// The project row's project when it takes expense postings: known and of
// type "P", "O", "p", "o" or blank. A project table that fails is not a
// project unknown: the movement's transaction is marked failed.
bool expense_project(const char* project) {
  prpj_rec row{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", project);
  if (!prpj_read(&row, 0, 1, 'D', 1, key)) {
    row_read(file_status(0), "project of the stock layer");
    return false;
  }
  // A zero status byte is read as blank, and so the project is accepted.
  return std::strchr("POpo ", row.status_letters[0] ? row.status_letters[0] : ' ') != nullptr;
}

// Whether a read of stprtr.m for the next sequence found a row. One that
// failed is not "no row" (the sequence would be taken again): the document
// in hand is marked failed and rolls back whole; with none open the run
// ends.
bool sequence_row(int done) {
  const int status = file_status(done);
  if (!read_failed(status)) return done != 0;
  // Inside a transaction the answer is false, as for no row, but the document is already marked
  // failed, so a sequence taken from it does not survive.
  if (dbi_in_transaction()) {
    row_read(status, "stprtr.m");
    return false;
  }
  return row_or_stop(status, "stprtr.m");
}

bool total_only() { return CostElementTotalOnly(); }

// What is left of the value after the other three elements: 100 with overhead 10, labour 25 and
// outwork 5 gives 60. Unlike in PostByCostElement, a negative remainder is kept as it is.
double material_part(const stock_settings_rec* settings) {
  return settings->move_value - settings->move_overhead - settings->move_labour - settings->move_outwork;
}

// The four expense codes (material, overhead, labour, outwork) with the
// blank ones filled from their system keys.
struct ElementHeads {
  char code[4][22];
  ElementHeads(const char* material, const char* overhead, const char* labour, const char* outwork) {
    const char* given[4] = {material, overhead, labour, outwork};
    // Copies are taken because blank codes are filled in place, and the layer and settings must
    // not change. Each argument has to point to a full 22 bytes.
    for (int i = 0; i < 4; ++i) std::memcpy(code[i], given[i], sizeof code[i]);
    CostElementAccounts(code[0], code[1], code[2], code[3]);
  }
};

void add_material_entries(const stquepr_rec* layer, const stock_settings_rec* settings) {
  const char* project = layer->project;
  // Without a project to relieve, or when the stock stays within the same project, the whole value
  // goes under a blank key and is posted to the posting's own account. The project table is read
  // only when the two cheaper tests have not settled it.
  if (blank(project) || trimmed_right(project) == trimmed_right(settings->receiving_project) ||
      !expense_project(project)) {
    AddListAmount(&material_list, "", "", "", settings->move_value);
    return;
  }
  const ElementHeads heads(layer->material_head, layer->overhead_head, layer->labour_head, layer->outwork_head);
  if (total_only()) {
    AddListAmount(&material_list, project, heads.code[0], "", settings->move_value);
    return;
  }
  // Material, overhead, labour, outwork: the order must match ElementHeads, and it differs from
  // the argument order of PostByCostElement.
  const double amounts[4] = {material_part(settings), settings->move_overhead, settings->move_labour,
                             settings->move_outwork};
  for (int i = 0; i < 4; ++i) AddListAmount(&material_list, project, heads.code[i], "", amounts[i]);
}

void add_receipt_entries(const stquepr_rec* layer, const stock_settings_rec* settings) {
  const char* receiving = settings->receiving_project;
  if (blank(receiving)) {
    AddListAmount(&receipt_list, "", "", "", settings->move_value);
    return;
  }
  const double amounts[4] = {material_part(settings), settings->move_overhead, settings->move_labour,
                             settings->move_outwork};
  const char* accounts[4] = {settings->material_account, settings->overhead_account, settings->labour_account,
                             settings->outwork_account};
  // Stock received by the project it came from gets no project or expense code, which matches the
  // blank entry on the material side, but its value still goes to the accounts in the settings.
  if (trimmed_right(layer->project) == trimmed_right(receiving)) {
    if (total_only()) {
      AddListAmount(&receipt_list, "", "", settings->material_account, settings->move_value);
      return;
    }
    for (int i = 0; i < 4; ++i) AddListAmount(&receipt_list, "", "", accounts[i], amounts[i]);
    return;
  }
  const ElementHeads heads(settings->material_head, settings->overhead_head, settings->labour_head,
                           settings->outwork_head);
  if (total_only()) {
    AddListAmount(&receipt_list, receiving, heads.code[0], settings->material_account, settings->move_value);
    return;
  }
  for (int i = 0; i < 4; ++i) AddListAmount(&receipt_list, receiving, heads.code[i], accounts[i], amounts[i]);
}

// Writes account, reference and sequence in one copy of 16 + 10 + 6 = 32 bytes, running from
// account into the two fields after it, so those fields must stay adjacent. No terminator is
// stored.
void put_key(stprtr_rec* row, const char* account, const char* reference, int sequence) {
  char key[40];
  std::snprintf(key, sizeof key, "%-16.16s%-10.10s%06d", account, reference, sequence);
  std::memcpy(row->account, key, 32);
}

}  // namespace

// Only the first two characters of the module count. For "bm" any letter qualifies here, while
// ReceiptProjectElements wants F or K: "bm" with W has project elements on the issue side only.
bool IssueProjectElements(const char* module, char letter) {
  if (!module || !BMProjectPosting()) return false;
  return std::strncmp(module, "bm", 2) == 0 || (std::strncmp(module, "st", 2) == 0 && letter == 'J');
}

bool ReceiptProjectElements(const char* module, char letter) {
  if (!module || !BMProjectPosting()) return false;
  return (std::strncmp(module, "bm", 2) == 0 && (letter == 'F' || letter == 'K')) ||
         (std::strncmp(module, "st", 2) == 0 && letter == 'J');
}

// Must come before any amounts are added, since AddListAmount silently drops an amount for a list
// that is not created.
void StartProjectLists() {
  create_list(&material_list);
  create_list(&receipt_list);
}

void FreeProjectLists() {
  if (list_created(&material_list)) list_free(&material_list);
  if (list_created(&receipt_list)) list_free(&receipt_list);
}

// The caller borrows the list; it stays owned here and is released by FreeProjectLists.
LinkedList* MaterialList() { return &material_list; }
LinkedList* ReceiptList() { return &receipt_list; }

// The settings must hold the movement values of this very layer at the time of the call, because
// both sides are worked out from them.
void AddMovementToLists(const stquepr_rec* layer, const stock_settings_rec* settings) {
  add_material_entries(layer, settings);
  add_receipt_entries(layer, settings);
}

void AddListAmount(LinkedList* list, const char* project, const char* expense_code, const char* account,
                   double amount) {
  // Each amount is rounded before it is added, so a stored total is a sum of rounded amounts. Two
  // calls with 10.00 and 5.50 for one key leave a single entry of 15.50.
  amount = round_company_curr(amount);
  if (amount == 0 || !list_created(list)) return;
  project_list_entry entry{};
  char key[kListKeyLength + 1];
  std::snprintf(key, sizeof key, "%-20.20s%-20.20s%-16.16s", project ? project : "", expense_code ? expense_code : "",
                account ? account : "");
  // The key text is laid over the start of the entry, which relies on project, expense code and
  // account being its first fields in that order.
  std::memcpy(&entry, key, kListKeyLength);
  project_list_entry found{};
  if (list_read(list, "D", 0, key, &found)) {
    found.amount += amount;
    list_rewrite(list, &found);
    return;
  }
  entry.amount = amount;
  list_write(list, &entry);
}

int NextProjectRowSequence(const char* account, const char* reference) {
  char key[121];
  std::snprintf(key, sizeof key, "%-16.16s%-10.10s%06d", account, reference, 999999);
  stprtr_rec row{};
  char prefix[27];
  std::memcpy(prefix, key, 26);
  int next = 0;
  // Looks for the highest possible sequence, then for the row before it. If that row has the same
  // 26 bytes of account and reference, its number plus one is the answer, for example 3 after
  // 000002; otherwise the answer is 0.
  if (sequence_row(stprtr_read(&row, 0, 3, 'D', 1, key)) || sequence_row(stprtr_read(&row, 0, 3, 'P', 1, key))) {
    if (std::memcmp(&row, prefix, 26) == 0) next = std::atoi(std::string(row.sequence, 6).c_str()) + 1;
  }
  last_sequence = next;
  return next;
}

void BuildProjectRow(char letter, const stnlmov_rec* posting, stprtr_rec* row) {
  // The caller's row may still hold an earlier posting; clearing it keeps an old project or
  // expense code out of the new row.
  std::memset(row, 0, sizeof *row);
  row->letter[0] = letter;
  std::snprintf(row->description, sizeof row->description, "%.61s", posting->description);
  row->date = static_cast<std::int32_t>(datchk(posting->date));
  std::snprintf(row->project_flag, sizeof row->project_flag, "%.1s", posting->project_flag);
  row->project_marker[0] = ' ';
  row->amount = posting->amount;
  put_key(row, posting->account, posting->reference, NextProjectRowSequence(posting->account, posting->reference));
}

bool WriteProjectRow(const stprtr_rec* row) {
  if (stprtr_write(row, 2, 1)) return true;
  ReportPostingFailure("stprtr.m", row->account, 32);
  return false;
}

void PostProjectList(int sign, char letter, LinkedList* list, const stnlmov_rec* posting, stprtr_rec* row) {
  if (!list_created(list)) return;
  project_list_entry entry{};
  for (int found = list_read(list, "F", 0, nullptr, &entry); found; found = list_read(list, "N", 0, nullptr, &entry)) {
    // Amounts of opposite sign can cancel after they were merged, and such an entry stays in the
    // list at zero; it gets no row.
    if (entry.amount == 0) continue;
    BuildProjectRow(letter, posting, row);
    // Any sign other than 1 negates the amount. This replaces the posting's total that
    // BuildProjectRow has just set.
    row->amount = sign == 1 ? entry.amount : -entry.amount;
    row->project_marker[0] = ' ';
    // The fields of an entry are blank padded without a terminator, so their width is always
    // given.
    if (!trimmed_right(std::string(entry.project, 20)).empty()) {
      std::snprintf(row->project, sizeof row->project, "%.20s", entry.project);
      std::snprintf(row->expense_code, sizeof row->expense_code, "%.20s", entry.expense_code);
      row->project_marker[0] = 'P';
    }
    const std::string account(entry.account, 16);
    // An entry's own account replaces the posting's. The key is then built again with a new
    // sequence, because numbering runs separately for each account and reference.
    if (!trimmed_right(account).empty())
      put_key(row, account.c_str(), posting->reference, NextProjectRowSequence(account.c_str(), posting->reference));
    // The long reference is filled only with DA0552, and it is passed on only once the row itself
    // has been written.
    if (WriteProjectRow(row) && UsingDA0552()) pb_post_reference(row, posting->long_reference);
  }
}
