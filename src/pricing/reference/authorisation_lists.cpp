// The authorisation lists of customers and suppliers, and the customers'
// project cross-references.
#include "src/pricing/reference/authorisation_lists.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/run/appstate.h"
#include "platform/core/dictionary/dictionary.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/browse.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_authority.h"
#include "src/common/browses/browse_columns.h"
#include "src/datafile/access/failed_tables.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/prefix_delete.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/transaction_scope.h"
#include "src/datafile/directory/table_directory.h"

namespace {

const dictionary::Registration slcustz_definition({
    slcustz_file, "slcustz", "slcustz.m", "SLFILESDD", "Customers awaiting authorisation", 'S',
    sizeof(authorisation_rec),
    {DICTIONARY_FIELD("customer", 1, authorisation_rec, code)},
    {{"slcustz_key", {"customer"}, true}},
    {}});

const dictionary::Registration plsuppu_definition({
    plsuppu_file, "plsuppu", "plsuppu.m", "PLFILESDD", "Suppliers awaiting authorisation", 'S',
    sizeof(authorisation_rec),
    {DICTIONARY_FIELD("supplier", 1, authorisation_rec, code)},
    {{"plsuppu_key", {"supplier"}, true}},
    {}});

const dictionary::Registration prcpj_definition({
    prcpj_file, "prcpj", "prcpj.m", "PRFILESDD", "Projects of customers", 'S', sizeof(prcpj_rec),
    {DICTIONARY_FIELD("customer", 1, prcpj_rec, customer), DICTIONARY_FIELD("project", 1, prcpj_rec, project)},
    {{"prcpj_key", {"customer", "project"}, true}},
    {}});

constexpr int list_instance = 2;

int list_file(int kind) {
  return kind == authorisation_customer ? slcustz_file : kind == authorisation_supplier ? plsuppu_file : -1;
}

void code_key(char* key, const char* code) { std::snprintf(key, 121, "%-8.8s", code ? code : ""); }

// What the operator is told of a failure: at once, or kept while a
// transaction is open and told once it has been rolled back.
struct AuthNotice {
  std::string key;
  std::vector<std::string> texts;
  void tell() const {
    if (key.empty()) return;
    std::vector<const char*> list;
    for (const std::string& text : texts) list.push_back(text.c_str());
    fpopmsg_list(key.c_str(), list);
  }
};

void auth_tell(AuthNotice* kept, const char* key, std::vector<std::string> texts) {
  AuthNotice notice{key, std::move(texts)};
  if (kept)
    *kept = std::move(notice);
  else
    notice.tell();
}

// Reads the code's row of the list under its lock: the read's status. A row
// another user holds is waited for within the bound when nobody can be
// asked; one that stays held, or a list that cannot be read, is told.
int take_list_row(int file, const char* code, AuthNotice* kept = nullptr) {
  LockWait wait(std::string("authorisation row ") + (code ? code : ""));
  for (;;) {
    char key[121];
    code_key(key, code);
    authorisation_rec row{};
    if (FileRead(file, list_instance, "D", 1, key, 1, &row, 0)) return dbstatus::ok;
    const int status = *Geterrcode();
    if (status == dbstatus::locked && !run_attended() && wait.again()) continue;
    if (status == dbstatus::locked)
      auth_tell(kept, "auth_row_held", {trimmed_right(key)});
    else if (!dbstatus::no_row(status))
      auth_tell(kept, "auth_row_not_changed", {trimmed_right(key), std::to_string(status)});
    *Geterrcode() = status;
    return status;
  }
}

// Deletes the row read under its lock; a failed delete is told. 1 deleted.
int delete_taken_row(int file, const char* code, AuthNotice* kept = nullptr) {
  if (FileDelete(file, list_instance)) return 1;
  const int status = *Geterrcode();
  char key[121];
  code_key(key, code);
  auth_tell(kept, "auth_row_not_changed", {trimmed_right(key), std::to_string(status)});
  *Geterrcode() = status;
  return 0;
}

// Deletes the code's row of the list: 1 when deleted, 0 when there was none
// or it could not be had or deleted (which is told).
int delete_list_row(int file, const char* code) {
  if (take_list_row(file, code) < 0) return 0;
  const int deleted = delete_taken_row(file, code);
  const int status = *Geterrcode();
  FileUnlock(file, list_instance);
  *Geterrcode() = status;
  return deleted;
}

}  // namespace

// A read that fails other than by finding no row (a damaged table) does not
// make a customer free of the list.
bool authorisation_row_absent(int kind, const char* code) {
  const int file = list_file(kind);
  if (file < 0) {
    fpopmsg("unknown_code", 0);
    return false;
  }
  char key[121];
  code_key(key, code);
  authorisation_rec row{};
  if (FileRead(file, list_instance, "D", 1, key, 0, &row, 0)) return false;
  return *Geterrcode() == dbstatus::missing || *Geterrcode() == dbstatus::end_of_file;
}

bool slcustz_absent(const char* customer) { return authorisation_row_absent(authorisation_customer, customer); }
bool plsuppu_absent(const char* supplier) { return authorisation_row_absent(authorisation_supplier, supplier); }

int authorisation_grant(int kind, const char* code) {
  const int file = list_file(kind);
  if (file < 0) {
    fpopmsg("unknown_code", 0);
    return 0;
  }
  const std::int32_t right = kind == authorisation_customer ? authority_customers : authority_suppliers;
  if (!(project_authority_flags & right)) load_project_authority("");
  if (!(project_authority_flags & right)) {
    fpopmsg(kind == authorisation_customer ? "no_auth_cust_auth" : "no_auth_supp_auth", 0);
    return 0;
  }
  return delete_list_row(file, code);
}

namespace {

// Deletes the customer's project cross-references: 1 when done, else 0
// with the failure told or kept.
int customer_projects_remove(const char* customer, AuthNotice* kept) {
  char prefix[9];
  std::snprintf(prefix, sizeof prefix, "%-8.8s", customer ? customer : "");
  const int deleted = FileDeleteByPrefix(prcpj_file, 1, prefix, 8);
  if (deleted >= 0) return 1;
  auth_tell(kept, "auth_projects_not_deleted", {trimmed_right(prefix), std::to_string(deleted)});
  return 0;
}

}  // namespace

int authorisation_delete(int kind, const char* customer) {
  if (kind != authorisation_customer) {
    fpopmsg("unknown_delete", 0);
    return authorisation_unknown_kind;
  }
  // A failure is told once the transaction has been rolled back: nothing
  // stays held while the operator reads it.
  AuthNotice failure;
  int answer = 0;
  {
    TransactionScope together;
    const int status = take_list_row(slcustz_file, customer, &failure);
    const bool taken = status >= 0 ? delete_taken_row(slcustz_file, customer, &failure) != 0 : dbstatus::no_row(status);
    if (taken) answer = customer_projects_remove(customer, &failure);
    if (answer != 1 || !together.commit()) {
      together.fail("a customer's authorisation could not be removed");
      answer = 0;
    }
  }
  failure.tell();
  return answer;
}

int customer_projects_delete(const char* customer) { return customer_projects_remove(customer, nullptr); }

int customer_projects_check(int kind, const char* customer) {
  if (kind != authorisation_customer) {
    fpopmsg("unknown_code_cross", 0);
    return authorisation_unknown_kind;
  }
  char key[121];
  code_key(key, customer);
  const std::string prefix = key;
  // The customer's code alone matches no row: the table is placed before the customer's first project.
  file_row_or_stop(FileFindKey(prcpj_file, 1, "D", 1, key), FileName(prcpj_file));
  prcpj_rec row{};
  if (!file_row_or_stop(FileRead(prcpj_file, 1, "N", 1, key, 0, &row, 0), FileName(prcpj_file)) ||
      prefix.compare(0, 8, row.customer, 8) != 0)
    return 0;
  allowkey(fkey::abandon, fkey::accept, 0);
  if (poplist(fmsg("project_cross_exist", 0), nullptr) == fkey::accept)
    customer_projects_browse(kind, customer);
  return 1;
}

int customer_projects_browse(int kind, const char* customer) {
  if (kind != authorisation_customer) {
    fpopmsg("unknown_code_browse", 0);
    return authorisation_unknown_kind;
  }
  ScopedApp app("pr", "pa_proj_maint");
  char low[30], high[30], start[121];
  std::snprintf(low, sizeof low, "%-8.8s", customer ? customer : "");
  std::snprintf(high, sizeof high, "%-8.8s%s", customer ? customer : "", std::string(20, '~').c_str());
  std::snprintf(start, sizeof start, "%s", low);
  brrange(low, high);
  browse_column_fmt(1, "project", 28, customer_project_column);
  BrTitle(fmsg("customer_projects", customer, 0));
  prcpj_rec row{};
  browse(1, FileHandle(prcpj_file, 3), start, sizeof row, 1, reinterpret_cast<char*>(&row), sizeof row);
  return 0;
}

void customer_project_column(char* text, char* row) {
  const prcpj_rec* link = reinterpret_cast<const prcpj_rec*>(row);
  std::snprintf(text, BROWSE_TEXT_SIZE, "%.20s", link->project);
}
