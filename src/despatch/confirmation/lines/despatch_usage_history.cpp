// The usage history of despatched contract lines.
#include "src/despatch/confirmation/lines/despatch_usage_history.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/core/fields.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/contracts/keys/alternate_readers.h"
#include "src/contracts/keys/contract_fields.h"
#include "src/contracts/keys/contract_keys.h"
#include "src/contracts/tables/contract_rows.h"
#include "src/contracts/tables/installed_rows.h"
#include "src/contracts/usage/usage_checks.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/using_da.h"
#include "src/despatch/confirmation/despatch_document.h"
#include "src/despatch/confirmation/despatch_run.h"
#include "src/pricing/currency/currency_conversion.h"

namespace {

// Writes one usage-history row for the contract line in run.line. usage_history_write checks the
// usage type, fills the row, has component_system_find look up the installed component when the
// type's record_against calls for it, then loops over usage_history_key and the file write until a
// row is accepted or the write has failed for good. Component and coverage lookups go through
// lookup_instance and the history rows through write_instance, so the two kinds of access keep
// separate positions. A refusal before the write leaves the document standing; a failed write
// fails it.
constexpr int lookup_instance = 1;
constexpr int write_instance = 2;
// Everything in a usage key before the sequence. The length must agree with the layout UsageKey
// builds, because it both decides whether two keys share a prefix and marks where the sequence
// digits start.
constexpr int usage_prefix_length = keywidth::contract + keywidth::user + 4 * keywidth::group;
constexpr int silent = 1;

void usage_history_open_on_demand(int file, int instance) {
  if (FileHandle(file, instance) < 0) FileOpen(file, instance, 0);
}

// An exact keyed read used purely as an existence test. rbcoveq.m must already be open on
// lookup_instance, which component_system_find sees to.
bool covered(const char* contract, const char* customer, const char* group, const char* system,
             const char* component) {
  char key[121];
  std::snprintf(key, sizeof key, "%s", CoveredEquipmentKey(contract, customer, group, system, component));
  return FileFindKey(rbcoveq_file, lookup_instance, "D", 1, key) != 0;
}

// The line's value in the local currency: cost x despatched quantity.
double local_value(const despatch_run& run) {
  const double value = run.line.cost * run.line.qty_despatched;
  // A blank currency code means the order is in the local currency already, so the value is just
  // rounded.
  if (run.currency_code.empty()) return vemoround(value, run.local_decimals, 0);
  if (UsingDA0659()) {
    // Works on a copy, because currency_convert takes a pointer to the conversion while the run is
    // const here.
    currency_conversion conversion = run.order_conversion;
    return vemoround(currency_convert(value, &conversion, -2), run.local_decimals, 0);
  }
  // A rate of 0 counts as 1, which avoids a division by zero and leaves the value as it is. The
  // direction is from order to local currency, the reverse of order_currency_cost: with a value of
  // 100 and a rate of 1.25, "/" gives 80 and any other operator 125.
  const double rate = run.order_rate.rate != 0 ? run.order_rate.rate : 1;
  return vemoround(run.order_rate.currency_operator[0] == '/' ? value / rate : value * rate, run.local_decimals, 0);
}

}  // namespace

// The key is computed, not reserved: another run can get the same one until a row is written under
// it, so the caller must be ready for a duplicate refusal.
void usage_history_key(char* key, const char* contract, const char* customer, const char* group, const char* system,
                       const char* component, const char* usage_type) {
  usage_history_open_on_demand(rbuhist_file, write_instance);
  char position[121];
  std::snprintf(position, sizeof position, "%s", UsageKey(contract, customer, group, system, component, usage_type, 999999));
  rbuhist_rec last{};
  long sequence = 1;
  // An exact read of the highest sequence positions before it, so the
  // previous row is the prefix's last (the read itself finds a row only when
  // sequence 999999 exists).
  const bool at_end = FileRead(rbuhist_file, write_instance, "D", 1, position, lockflag::none, &last, 0);
  // The previous row may belong to another prefix, or there may be none; the sequence then stays
  // 1. If the prefix's last row carries sequence 41, the new key gets 42.
  if ((at_end || FileRead(rbuhist_file, write_instance, "P", 1, position, lockflag::none, &last, 0)) &&
      std::strncmp(last.key, position, usage_prefix_length) == 0)
    sequence = std::atol(std::string(last.key + usage_prefix_length, keywidth::usage_sequence).c_str()) + 1;
  std::snprintf(key, 70, "%s", UsageKey(contract, customer, group, system, component, usage_type, sequence));
}

// Walks the installed components of this model and serial number and stops at the first one
// covered. The system and component buffers are written only on success, so a caller that presets
// them to empty keeps them empty on a 0.
int component_system_find(const char* serial, const char* model, char* system, char* component, const char* contract,
                          const char* customer, const char* group) {
  usage_history_open_on_demand(rbincom_file, lookup_instance);
  usage_history_open_on_demand(rbcoveq_file, lookup_instance);
  rbincom_rec row{};
  int first = 1;
  const std::string key = ModelSerialKey(model, serial);
  while (ComponentBySerial(lookup_instance, model, key.c_str(), &row, &first)) {
    const std::string found_system = ExtractSystem(reinterpret_cast<const char*>(&row), rbincom_file);
    const std::string found_component = ExtractComponent(reinterpret_cast<const char*>(&row), rbincom_file);
    // Cover may be held for the whole system, asked with an empty component, or for the single
    // component; either is enough.
    if (!covered(contract, customer, group, found_system.c_str(), "") &&
        !covered(contract, customer, group, found_system.c_str(), found_component.c_str()))
      continue;
    std::snprintf(system, 11, "%s", found_system.c_str());
    std::snprintf(component, 11, "%s", found_component.c_str());
    return 1;
  }
  return 0;
}

void usage_history_write(despatch_run& run, int popups) {
  const opdet_rec& line = run.line;
  const opdet_xstruct& ext = run.line_ext;
  rbutype_rec type{};
  // The check also fills type, whose record_against decides further down whether a component is
  // needed.
  if (!usage_type_check(ext.usage_type, silent, &type)) {
    if (popups)
      despatch_notice(run, blank_text(ext.usage_type, keywidth::usage_type)
                               ? fmsg("ut_blank", nullptr)
                               : fmsg("ut_not_on_file", field_text(ext.usage_type, keywidth::usage_type).c_str(),
                                      nullptr));
    return;
  }
  // A metered type gets no row here and, unlike the other refusals, no notice even with popups
  // set.
  if (metered_usage_type_check(ext.usage_type, silent)) return;
  rbuhist_rec row{};
  row.effective_date = static_cast<int>(datchk(run.header.date_despatched));
  row.reading_date = static_cast<int>(datchk(Getsysdate()));
  row.reading_value = line.qty_despatched;
  row.quantity_used = line.unit_qty_despatched;
  copy_text(row.unit_code_tran, field_text(line.unit));
  // Service lines put their code in a different field from product lines. The pointer no longer
  // carries an array size, hence the explicit size in the copy.
  char* product_field = line.line_type[0] == opdet_line_type::service ? row.service : row.product;
  copy_text(product_field, sizeof row.product, field_text(line.product));
  copy_text(row.reserved_169, field_text(ext.serial_number));
  copy_text(row.order_no, field_text(line.order_no, 10));
  // The line number follows the ten characters of the order number in the same key field, so it is
  // read from offset 10.
  copy_text(row.order_line_no, field_text(line.order_no + 10, 4));
  row.listed[0] = 'Y';
  row.reserved_232 = local_value(run);
  char system[11] = "", component[11] = "";
  const char kind = type.record_against[0];
  // Kind "O" needs a component only if the line names a serial or model number; without either,
  // system and component stay empty in the key.
  const bool identified = !blank_text(ext.serial_number, keywidth::serial) || !blank_text(ext.model_number, keywidth::model);
  if ((kind == 'B' || kind == 'C' || (kind == 'O' && identified)) &&
      !component_system_find(ext.serial_number, ext.model_number, system, component, ext.contract_number,
                             run.header.customer, ext.coverage_group)) {
    if (popups)
      despatch_notice(run, fmsg("invalid_model", field_text(ext.model_number, keywidth::model).c_str(),
                                field_text(ext.serial_number, keywidth::serial).c_str(),
                                field_text(ext.contract_number, keywidth::contract).c_str(), nullptr));
    return;
  }
  // For kind "C" the contract, customer and group are left out of the key, so the sequence runs
  // per component whatever the contract. The component search above still needs the real values,
  // so they are blanked only after it.
  const bool by_component = kind == 'C';
  const char* contract = by_component ? "" : ext.contract_number;
  const char* customer = by_component ? "" : run.header.customer;
  const char* group = by_component ? "" : ext.coverage_group;
  std::string refused_key;
  for (;;) {
    // The key is rebuilt on each pass because the other run's row has moved the prefix's last
    // sequence. If two runs both arrive at 42, the one refused reads 42 as the last row and tries
    // 43.
    usage_history_key(row.key, contract, customer, group, system, component, ext.usage_type);
    if (FileWrite(rbuhist_file, write_instance, &row, 0)) return;
    // A key another run took meanwhile: the next one. The same key refused
    // twice would never change, so it is told like any other failure.
    if (*Geterrcode() == dbstatus::duplicate && refused_key != row.key) {
      refused_key = row.key;
      continue;
    }
    // The usage belongs to the despatch: without it the order's document
    // cannot commit.
    char status[16];
    std::snprintf(status, sizeof status, "%d", *Geterrcode());
    despatch_document_fail(run, fmsg("usage_write_error", status, nullptr));
    return;
  }
}
