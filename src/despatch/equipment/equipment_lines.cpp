// The despatched lines of an installed-equipment build.
#include "src/despatch/equipment/equipment_lines.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_line.h"
#include "src/cyclor/rows/order_service.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/despatch/equipment/equipment_report.h"
#include "src/assets/fixed_assets/fa_templates_tables.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/rows/stmem_table.h"
#include "src/stock/rows/stock_key.h"
#include "src/stock/rows/stock_table.h"

namespace {

// Turns the despatched lines of an order into work records and, once the systems are built, writes
// the records' extensions back into those lines. equipment_collect_lines reads the order, lets
// line_taken choose, has fill_work gather what the build needs and file_work put the record in a
// list. Lines with a main-component flag go straight to the component list; those without one wait
// in the staging list until the order has been read. The build's lists must exist before the
// collecting, and equipment_store_lines must run before the component list is freed.
constexpr int equipment_lines_instance = 4;  // the build's own reads, apart from the despatch run's
constexpr int equipment_lines_memo_line_key = 2;
constexpr int equipment_lines_line_contract_extension = 155;  // opdetr.m
constexpr int stock_model_extension = 155;    // stockr.m
constexpr int service_model_extension = 154;  // opservr.m
constexpr std::size_t service_extension_size = 101;

// A negative handle means the file is not open under this instance, so repeated calls open it
// once.
void equipment_lines_open_on_demand(int file) {
  if (FileHandle(file, equipment_lines_instance) < 0) FileOpen(file, equipment_lines_instance, 0);
}

void list_of(LinkedList* list, int record_size) {
  *list = LinkedList{};
  list->data_size = record_size;
  list->mode = 'D';
  list->key_count = 0;
  list_create(list);
}

// A written list stands at its last record: back before the first.
void position_before_first(LinkedList* list) {
  char record[equipment_serial_length > equipment_template_length ? equipment_serial_length
                                                                   : equipment_template_length];
  // Stepping back from the first record leaves the list in front of it, so a reader's first "N"
  // read gets record one. An empty list fails the "F" read and is left as it is.
  if (list_read_seq(list, "F", record)) list_read_seq(list, "P", record);
}

void select_line_extensions(const equipment_build& build) {
  FXSelect(opdet_file, equipment_lines_line_contract_extension);
  if (build.templates) FXSelect(opdet_file, opdetfa_file);
}

// The line is built from: a system line or contract equipment, at least one
// unit despatched, and the main component or not yet in a system.
bool line_taken(const opdet_rec& line, const opdet_xstruct& ext) {
  const char contracted = ext.contracted[0];
  if (contracted != 'S' && contracted != 'E') return false;
  if (line.qty_despatched < 1) return false;
  // A main line is taken even when it already names a system, because other lines of its group may
  // still have to go into it. Without the flag, a filled system number leaves the line out.
  return equipment_is_main(ext) || equipment_blank(ext.system_number, sizeof ext.system_number - 1);
}

void fill_work(equipment_build& build, const opdet_rec& line, const opdet_xstruct& ext, equipment_work& work) {
  work = equipment_work{};
  std::snprintf(work.component_key, sizeof work.component_key, "%s", equipment_component_key(ext).c_str());
  work.ext = ext;
  std::memcpy(work.line_key, line.order_no, opdet_key_length);
  work.units = line.qty_despatched;
  std::snprintf(work.warehouse, sizeof work.warehouse, "%.2s", line.warehouse);
  std::snprintf(work.product, sizeof work.product, "%s", field_text(line.product, 20).c_str());
  std::snprintf(work.description, sizeof work.description, "%s", field_text(line.description2, 40).c_str());
  const bool new_system = equipment_blank(ext.system_number, sizeof ext.system_number - 1);
  // A main line that already names its system adds no key here, so its group is built only if
  // another line with the same key still lacks a system number.
  if (new_system) {
    const std::string system_key = equipment_system_key(ext);
    char system_row[equipment_component_key_length + 1] = {};
    std::snprintf(system_row, sizeof system_row, "%s", system_key.c_str());
    // Lines of one group offer the same key again and the list is unique on it, so the result of
    // the write is not looked at.
    list_try_write(&build.systems, system_row);
    product_model_number(work.model, work.warehouse, work.product);
    if (StockFifoLifo() && line.serial_ind[0] == 'S') {
      line_serial_list(work.line_key, &work.serials);
      // The flag tells equipment_store_lines that this list was created and has to be freed.
      work.has_serials = 1;
    }
  }
  if (build.templates && ext.templates_attached[0] == 'Y') {
    line_template_list(work.line_key, &work.templates);
    work.has_templates = 1;
  }
}

void file_work(equipment_build& build, const equipment_work& work, double despatched) {
  if (!equipment_main_blank(work.ext)) {
    list_write(&build.components, &work);
    return;
  }
  equipment_staged staged{};
  // The key is the system key in 35 bytes, then the whole part of the quantity: 2.5 despatched
  // puts a 2 in the 36th byte. A 32-bit int takes at most 11 characters, so the text fits the 55
  // bytes.
  std::snprintf(staged.key, sizeof staged.key, "%-*.*s%d", equipment_system_key_length,
                equipment_system_key_length, equipment_system_key(work.ext).c_str(), static_cast<int>(despatched));
  staged.work = work;
  list_write(&build.staging, &staged);
}

}  // namespace

void line_serial_list(const char* line_key, LinkedList* list) {
  list_of(list, equipment_serial_length);
  equipment_lines_open_on_demand(opmem_file);
  equipment_lines_open_on_demand(kStqueFile);
  char key[121];
  std::snprintf(key, sizeof key, "%-14.14s", line_key);
  stmem_rec memo{};
  // The memos are read from the line's key onwards, and the first one with another reference ends
  // the loop.
  for (bool found = FileReadFrom(opmem_file, equipment_lines_instance, equipment_lines_memo_line_key, key, &memo);
       found && std::strncmp(memo.reference, line_key, opdet_key_length) == 0;
       found = FileRead(opmem_file, equipment_lines_instance, "N", equipment_lines_memo_line_key, key, lockflag::none, &memo, 0)) {
    char queue_key[121];
    std::snprintf(queue_key, sizeof queue_key, "%.28s", memo.queue_key);
    stque_rec queue{};
    // A memo whose queue row cannot be read is passed over, so the list can hold fewer serial
    // numbers than the line has memos.
    if (!FileRead(kStqueFile, equipment_lines_instance, "D", 1, queue_key, lockflag::none, &queue, 0)) continue;
    char serial[equipment_serial_length] = {};
    std::snprintf(serial, sizeof serial, "%s", field_text(queue.serial_no, 20).c_str());
    list_write(list, serial);
  }
  position_before_first(list);
}

void line_template_list(const char* line_key, LinkedList* list) {
  list_of(list, equipment_template_length);
  equipment_lines_open_on_demand(fatemp_file);
  opdettp_rec link{};
  for (bool found = fa_link_read(line_key, true, &link); found; found = fa_link_read(line_key, false, &link)) {
    char key[121];
    // The template number is cut to 8 characters and padded with blanks to 10 for the key.
    std::snprintf(key, sizeof key, "%-10.8s", link.template_no);
    if (!FileFindKey(fatemp_file, equipment_lines_instance, "D", 1, key)) continue;
    char code[equipment_template_length] = {};
    std::memcpy(code, link.template_no, fa_template_no_length);
    list_write(list, code);
  }
  position_before_first(list);
}

void product_model_number(char* model, const char* warehouse, const char* product) {
  // The caller's buffer must hold 11 bytes. Cleared first, it stays an empty text when no row is
  // found.
  std::memset(model, 0, 11);
  char key[121];
  if (equipment_blank(warehouse, 2)) {
    equipment_lines_open_on_demand(opserv_file);
    std::snprintf(key, sizeof key, "%-20.20s", product);
    opserv_rec row{};
    // For a service the extension is read as plain bytes, and its first 10 are the model number.
    char ext[service_extension_size] = {};
    FXSelect(opserv_file, service_model_extension);
    if (FileReadx(opserv_file, equipment_lines_instance, -1, "D", 1, key, lockflag::none, &row, ext, 0, 0, 0))
      std::snprintf(model, 11, "%s", field_text(ext, 10).c_str());
    return;
  }
  equipment_lines_open_on_demand(stock_file);
  set_stock_key(key, warehouse, product);
  stock_rec row{};
  stock_xstruct ext{};
  FXSelect(stock_file, stock_model_extension);
  if (FileReadx(stock_file, equipment_lines_instance, -1, "D", 1, key, lockflag::none, &row, &ext, 0, 0, sizeof ext))
    std::snprintf(model, 11, "%s", field_text(ext.model_number, 10).c_str());
}

void equipment_collect_lines(equipment_build& build) {
  equipment_lines_open_on_demand(opdet_file);
  char order[11];
  std::snprintf(order, sizeof order, "%-10.10s", build.header->order_no);
  char key[121];
  std::snprintf(key, sizeof key, "%s", order);
  opdet_rec line{};
  opdet_xstruct ext{};
  // The start key is the bare order number, shorter than a line's key, so the first "N" read comes
  // to the order's first line. The loop ends at a failed read or at the first line of another
  // order.
  for (;;) {
    select_line_extensions(build);
    if (!FileReadx(opdet_file, equipment_lines_instance, -1, "N", 1, key, lockflag::none, &line, &ext, 0, sizeof line, sizeof ext))
      break;
    if (std::memcmp(line.order_no, order, 10) != 0) break;
    if (!line_taken(line, ext)) continue;
    equipment_work work;
    fill_work(build, line, ext, work);
    file_work(build, work, line.qty_despatched);
  }
  // From last to first, so that lines without a flag follow one another in
  // ascending order of their quantity when read back from a main line.
  equipment_staged staged{};
  // The copied record shares its serial and template lists with the staged one. They are freed
  // once, through the component list, so the staging list has to be freed without touching them.
  for (int found = list_read(&build.staging, "L", 0, nullptr, &staged); found;
       found = list_read(&build.staging, "P", 0, nullptr, &staged))
    list_write(&build.components, &staged.work);
}

void equipment_store_lines(equipment_build& build) {
  equipment_work work{};
  for (int found = list_read(&build.components, "F", 0, nullptr, &work); found;
       found = list_read(&build.components, "N", 0, nullptr, &work)) {
    char key[121];
    std::snprintf(key, sizeof key, "%.14s", work.line_key);
    opdet_rec line{};
    opdet_xstruct ext{};
    select_line_extensions(build);
    // A line held by another user, or unreadable, keeps no silence: the
    // systems built for it are there, its link to them is not.
    const bool read =
        FileReadx(opdet_file, equipment_lines_instance, -1, "D", 1, key, lockflag::lock, &line, &ext, 0, sizeof line, sizeof ext);
    if (read) select_line_extensions(build);
    // The line's own fields go back as just read under the lock; the extension comes from the work
    // record, which holds the system numbers set during the build. After a failed read nothing is
    // written.
    if (!read || !FileRewritex(opdet_file, equipment_lines_instance, -1, &line, &work.ext, key, sizeof line, sizeof work.ext)) {
      ++build.progress.errors;
      equipment_report(build, "line_systems_not_written", key);
    }
    FileUnlock(opdet_file, equipment_lines_instance);
    // The lists are freed even when the line could not be written. The component records still
    // hold the freed lists afterwards, so this function can run only once for a build.
    if (work.has_serials) list_free(&work.serials);
    if (work.has_templates) list_free(&work.templates);
  }
}
