// The contract fields of an order line.
#include "src/orderlines/contracts/line_contract_fields.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/run/appstate.h"
#include "platform/core/output/messages.h"
#include "platform/screen/popups.h"
#include "src/common/general_text.h"
#include "src/contracts/forms/contract_context.h"
#include "src/contracts/header/header_program.h"
#include "src/contracts/header/maint_locks.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/cyclor/oi/order_context.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/access/row_locks.h"
#include "src/orderlines/contracts/contract_table_reads.h"
#include "src/orderlines/contracts/equipment_list.h"
#include "platform/screen/keyboard.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"

namespace {

// Sets the default contracted flag of an order line and checks the flag, contract number,
// main-component flag and system number against it. Each check works on the line itself and may
// change or blank fields as well as refuse them, giving -1 for valid and 0 for refused. The flag
// comes first because the later checks branch on it, and main_component_check must run before
// system_number_check, which expects a capital "Y". last_contracted and contract_shown hold the
// earlier values that new entries are compared with.
constexpr int kLineContractFieldsInstance = 1;

char flag_of(const line_ctx* line) { return line->line_ext.contracted[0]; }

// A header that is missing or cannot be read counts as not active.
bool contract_active(const char* contract) {
  char key[121];
  std::snprintf(key, sizeof key, "%-15.15s", contract);
  rbconth_rec header{};
  return FileRead(rbconth_file, kLineContractFieldsInstance, "D", 1, key, 0, &header, 0) && header.contract_status[0] == 'A';
}

// A failed read is kept apart from a missing row, so that a table error is not reported as a
// customer without authority.
enum class user_answer { authorised, not_authorised, unreadable };

user_answer authorised_user(const char* contract, const char* customer) {
  char key[121];
  // Contract padded to 15 and customer to 8 make a key of 23 characters.
  std::snprintf(key, sizeof key, "%-15.15s%-8.8s", contract, customer);
  rbcontu_rec row{};
  if (FileRead(rbcontu_file, kLineContractFieldsInstance, "D", 1, key, 0, &row, 0)) return user_answer::authorised;
  return no_such_row(rbcontu_file, kLineContractFieldsInstance, "rbcontu.m") ? user_answer::not_authorised : user_answer::unreadable;
}

void set_text(char* field, std::size_t size, const char* text) { std::snprintf(field, size, "%s", text); }

}  // namespace

int customer_contracts(const char* customer, char* contract) {
  char key[121];
  std::snprintf(key, sizeof key, "%-8.8s", customer);
  const std::string user(key);
  int count = 0;
  std::string only;
  rbcontu_rec row{};
  // The read starts at the first row at or after the customer in key 2, and the loop ends at the
  // first row of another customer. The customer lies behind the 15 characters of the contract in
  // row.key, and both sides of the comparison are 8 wide.
  for (int found = FileReadFrom(rbcontu_file, kLineContractFieldsInstance, 2, key, &row);
       found && std::string(row.key + 15, 8) == user; found = FileRead(rbcontu_file, kLineContractFieldsInstance, "N", 2, key, 0, &row, 0)) {
    const std::string number(row.key, 15);
    if (!contract_active(number.c_str())) continue;
    ++count;
    only = number;
  }
  // Two active contracts give a count of 2 and a blank number, since neither can be preferred. The
  // buffer needs 15 characters and the terminator.
  std::snprintf(contract, 16, "%-15.15s", count == 1 ? only.c_str() : "");
  return count;
}

void contracted_default(line_ctx* line, const char* product, unsigned mode) {
  opdet_xstruct& ext = line->line_ext;
  // Stays in force on an invoice and for a product that has no contract model.
  set_text(ext.contracted, sizeof ext.contracted, "N");
  if (!(mode & order_mode::invoice)) {
    char key[121];
    std::snprintf(key, sizeof key, "%-10.10s", product);
    rbmod_rec model{};
    if (FileRead(rbmod_file, kLineContractFieldsInstance, "D", 1, key, 0, &model, 0)) {
      const char contracted = model.reserved_72[0];
      // "V" and an empty value both become a blank, which opens the contract entry below.
      ext.contracted[0] = contracted == 'V' || contracted == '\0' ? ' ' : contracted;
    } else if (!no_such_row(rbmod_file, kLineContractFieldsInstance, "rbmod.m")) {
      // The model cannot be read: the operator, told so, chooses the flag
      // rather than the line passing as not contracted.
      ext.contracted[0] = ' ';
    }
  }
  line->contract_open = ext.contracted[0] == ' ' ? 1 : 0;
  ext.usage_type[0] = '\0';
  line->usage_class[0] = '\0';
  // An open line keeps these two as well, because its flag may still become "E" or "S".
  if (ext.contracted[0] != 'E' && ext.contracted[0] != 'S' && !line->contract_open) {
    ext.main_component[0] = '\0';
    ext.temp_system_number[0] = '\0';
  }
}

int contracted_flag_check(line_ctx* line) {
  // With the entry closed the flag cannot be entered, so it passes and last_contracted stays as it
  // was.
  if (!line->contract_open) return -1;
  const char flag = flag_of(line);
  const char last = line->last_contracted[0];
  const char* allowed = nullptr;
  const char* refusal = nullptr;
  // The last accepted flag decides which may follow. After "E" the list is "NES", so "C" is
  // refused and "E" put back; after "N" or "S" only the same flag passes.
  switch (last) {
    case ' ': case 'V': case '\0': allowed = "NCES"; refusal = "invalid_contracted"; break;
    case 'E': allowed = "NES"; refusal = "invalid_contracted_E"; break;
    case 'C': allowed = "NC"; refusal = "invalid_contracted_C"; break;
    case 'N': allowed = "N"; refusal = "invalid_amend"; break;
    case 'S': allowed = "S"; refusal = "invalid_amend"; break;
    default: break;
  }
  // The empty flag is tested by itself, because strchr would find the terminator and let it pass.
  if (allowed && (flag == '\0' || !std::strchr(allowed, flag))) {
    fpopmsg(refusal, 0);
    line->line_ext.contracted[0] = last;
    line->line_ext.contracted[1] = '\0';
    return 0;
  }
  // The accepted flag narrows the next choice: a blank may become "E" and then "N", and from there
  // nothing but "N".
  line->last_contracted[0] = flag;
  line->last_contracted[1] = '\0';
  return -1;
}

int contract_number_check(line_ctx* line, const char* customer) {
  opdet_xstruct& ext = line->line_ext;
  const char flag = flag_of(line);
  if (flag != 'E' && flag != 'C') {
    // A service line keeps its contract, because system_number_check looks up the system's
    // coverage under it.
    if (flag != 'S') ext.contract_number[0] = '\0';
    return -1;
  }
  if (blank_text(ext.contract_number, 15)) {
    FileRowMessage(rbconth_file, "", "file_row_key_blank", 0);
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-15.15s", ext.contract_number);
  rbconth_rec header{};
  if (FileRead(rbconth_file, kLineContractFieldsInstance, "D", 1, key, 0, &header, 0)) {
    const user_answer user = authorised_user(ext.contract_number, customer);
    if (user == user_answer::unreadable) return 0;
    if (user == user_answer::not_authorised) {
      fpopmsg("not_auth_user", customer, ext.contract_number, 0);
      return 0;
    }
    // The coverage group, model and serial number were entered for the contract shown before, so a
    // changed number drops them.
    if (std::string(ext.contract_number) != line->contract_shown) {
      ext.coverage_group[0] = ext.model_number[0] = ext.serial_number[0] = '\0';
    }
    return -1;
  }
  // Only a contract that is not on file is a new one.
  if (!no_such_row(rbconth_file, kLineContractFieldsInstance, "rbconth.m")) return 0;
  // A new contract: its header is entered, and the field again after it.
  const ScopedApp contract_program("rb", "contract_entry");
  contract_maint_ctx context{};
  std::snprintf(context.contract, sizeof context.contract, "%s", ext.contract_number);
  // The maintenance lock call is made before the header is entered and its counterpart after it,
  // both on the same context.
  RBContractMaintLock('I', &context, -1);
  contract_header_entry(&context, customer);
  RBContractMaintLock('U', &context, -1);
  // Refused even after the header was entered, so the number is checked again; if the header is
  // then on file, the authorised-user check applies to it.
  return 0;
}

int main_component_check(line_ctx* line) {
  opdet_xstruct& ext = line->line_ext;
  const char flag = flag_of(line);
  if (flag == 'E' || flag == 'S') {
    if (blank_text(ext.main_component, 1)) {
      fpopmsg("blank_main", 0);
      return 0;
    }
    // The cast matters because toupper is undefined for a negative char.
    ext.main_component[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(ext.main_component[0])));
    return -1;
  }
  // Setting bit 0x20 turns "Y" (0x59) into "y" (0x79), so one comparison catches both cases.
  if ((ext.main_component[0] | 0x20) == 'y') {
    fpopmsg("main_comp_invalid", 0);
    return 0;
  }
  return -1;
}

int system_covered(const line_ctx* line, const char* customer) {
  const opdet_xstruct& ext = line->line_ext;
  char key[121];
  // The key is 15 + 8 + 10 + 10 = 43 characters and stops before the component, so a row for
  // whichever component of the system is enough.
  std::snprintf(key, sizeof key, "%-15.15s%-8.8s%-10.10s%-10.10s", ext.contract_number, customer, ext.coverage_group,
                ext.temp_system_number);
  const std::string prefix(key);
  rbcoveq_rec row{};
  // The read may land on a later key when none matches, so the prefix of the row found is compared
  // as well.
  return FileReadFrom(rbcoveq_file, kLineContractFieldsInstance, 1, key, &row) && std::string(row.key, prefix.size()) == prefix ? -1 : 0;
}

int system_number_check(line_ctx* line, unsigned mode, const char* customer) {
  opdet_xstruct& ext = line->line_ext;
  const char flag = flag_of(line);
  if (flag != 'E' && flag != 'S') {
    if (!blank_text(ext.temp_system_number, 10)) {
      fpopmsg("system_equip_only", 0);
      return 0;
    }
    return -1;
  }
  if (blank_text(ext.temp_system_number, 10)) {
    fpopmsg("blank_system", 0);
    return 0;
  }
  // No message is added here, since main_component_unique gives its own when it refuses.
  if (!main_component_unique(line)) return 0;
  if (ext.main_component[0] == 'Y') main_component_quantities(line);
  if (flag == 'S' && !blank_text(ext.contract_number, 15) && !(mode & order_mode::invoice)) {
    if (system_covered(line, customer)) {
      // Cleared only after the uniqueness and quantity checks above have used the flag.
      ext.main_component[0] = ' ';
      ext.main_component[1] = '\0';
    } else {
      const std::string question = fmsg("confirm_system", ext.temp_system_number, 0);
      allowkey(fkey::abandon, fkey::accept, 0);
      // Any answer but abandon accepts the system that is not yet covered.
      if (poplist(question.c_str(), nullptr) == fkey::abandon) {
        // Without a contract number the next check of this line skips the question, unless a
        // contract is entered again.
        ext.contract_number[0] = ext.coverage_group[0] = '\0';
        return 0;
      }
    }
  }
  return -1;
}
