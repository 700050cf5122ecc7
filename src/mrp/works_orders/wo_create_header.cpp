// The works-order header of a works order created from MRP, and the
// works-order number series.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/output/messages.h"
#include "platform/core/run/sysrec.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/values/dates.h"
#include "platform/screen/forms.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/audit/audit_hook.h"
#include "src/datafile/directory/file_prefix.h"
#include "src/datafile/directory/table_directory.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/mrp/works_orders/mr_works_order_create.h"
#include "src/mrp/works_orders/wo_create_run.h"
#include "src/mrp/works_orders/wo_record_init.h"

namespace {

constexpr int kWoNumberWidth = 10;

// The next free number after "BMLASTWNO" (999999 is followed by 000001),
// skipping numbers already on file; the series record is rewritten. A full
// cycle ends the run with "no_more_wo_numbers".
int wo_next_number(int headers, char* number) {
  const int sysdir = FileHandle(0, 2);
  if (sysdir < 0) return wo_create::number_series;
  sysdir_rec series{};
  char key[121] = "BMLASTWNO";
  // Another user's hold is waited on, for a bounded while.
  LockWait wait("system key BMLASTWNO");
  int status;
  while ((status = ARead(sysdir, readmode::exact, key, 1, lockflag::lock, &series, sizeof series)) == -8 &&
         wait.again()) {
  }
  if (status < 0) return wo_create::number_series;
  const long start = std::atol(std::string(series.value, 6).c_str());
  long value = start;
  // A series standing at 0 never meets its start again: the count of
  // numbers tried ends its full cycle.
  for (long tried = 1;; ++tried) {
    value = value >= 999999 ? 1 : value + 1;
    if (value == start || tried > 999999) aborterr(fmsg("no_more_wo_numbers", 0));
    std::snprintf(number, kWoNumberWidth + 1, "%06u%-4.4s", static_cast<unsigned>(value) % 1000000u, "");
    char probe[121];
    std::snprintf(probe, sizeof probe, "%s", number);
    bmwoh_rec existing;
    const int found = ARead(headers, readmode::exact, probe, 1, lockflag::none, &existing, sizeof existing);
    if (found == -2) break;
    if (found < 0) return wo_create::number_series;
  }
  std::snprintf(series.value, sizeof series.value, "%06u%24.24s", static_cast<unsigned>(value) % 1000000u, "");
  if (ARewrite(sysdir, &series, sizeof series, 0) < 0) return wo_create::number_series;
  return 0;
}

// In master-database mode the number is taken in a discrete transaction of
// its own with a second handle of the header table.
int wo_take_number(wo_create_run& run, char* number) {
  if (!run.settings.master) return wo_next_number(run.headers.handle(), number);
  const std::string path = std::string(FilePrefix(bmwoh_file)) + FileName(bmwoh_file);
  int second = -1;
  if (AOpen(path.c_str(), nullptr, 0, &second, 0, 0) < 0 || second < 0) return wo_create::number_series;
  const TableHandle second_headers(second);
  if (FileDiscreteBegin() < 0) return wo_create::number_series;
  const int status = wo_next_number(second, number);
  if (FileDiscreteCommit() < 0) return wo_create::number_series;
  return status;
}

// The template's field when set, else the assembly header's (with one).
void wo_field_from(bmwoh_rec& header, const bmwoh_rec& templ, const bmassh_rec* assembly, int at, int assembly_at,
                   int width) {
  if (!wo_blank(&templ, at, width))
    wo_copy(&header, at, &templ, at, width);
  else if (assembly)
    wo_copy(&header, at, assembly, assembly_at, width);
}

void wo_flag_default(bmwoh_rec& header, const bmwoh_rec& templ, int at, char otherwise) {
  const char given = *wo_at(&templ, at);
  *wo_at(&header, at) = given == ' ' || given == '\0' ? otherwise : given;
}

// The header's fields from the template, the assembly header and the stock
// row; the code of the first wrong date, status or flag.
int wo_fill_header(wo_create_run& run, const bmwoh_rec& templ, const bmassh_rec* assembly, const stock_rec& stock) {
  bmwoh_rec& header = run.header;
  wo_copy(&header, 12, &templ, 12, 22);
  wo_field_from(header, templ, assembly, 36, 24, 10);
  wo_copy(&header, 48, &templ, 48, 10);
  if (!wo_blank(&templ, 60, 40))
    wo_copy(&header, 60, &templ, 60, 40);
  else if (assembly)
    wo_copy(&header, 60, assembly, 50, 40);
  else
    wo_copy(&header, 60, &stock, 386, 40);
  for (int line = 0; line < 4; ++line) {
    if (!wo_blank(&templ, wo_header_at::texts, 30))
      wo_copy(&header, wo_header_at::texts + 32 * line, &templ, wo_header_at::texts + 32 * line, 30);
    else if (assembly)
      wo_copy(&header, wo_header_at::texts + 32 * line, assembly, 92 + 32 * line, 30);
  }
  if (!wo_blank(&templ, wo_header_at::drawing, 20))
    wo_copy(&header, wo_header_at::drawing, &templ, wo_header_at::drawing, 20);
  else if (assembly)
    wo_copy(&header, wo_header_at::drawing, assembly, 220, 20);
  else
    wo_copy(&header, wo_header_at::drawing, &stock, 530, 20);
  wo_field_from(header, templ, assembly, wo_header_at::drawing_rev, 242, 4);
  wo_field_from(header, templ, assembly, wo_header_at::second_ref, 248, 20);
  wo_field_from(header, templ, assembly, wo_header_at::second_rev, 270, 4);
  wo_field_from(header, templ, assembly, wo_header_at::code, 276, 10);
  wo_field_from(header, templ, assembly, wo_header_at::code_flag, 288, 1);
  wo_copy(&header, wo_header_at::sales_order, &templ, wo_header_at::sales_order, 10);
  wo_flag_default(header, templ, wo_header_at::flag_374, 'Y');
  wo_flag_default(header, templ, wo_header_at::flag_492, 'Y');
  wo_flag_default(header, templ, wo_header_at::flag_818, 'N');
  char* decimals = wo_at(&header, wo_header_at::decimals);
  if (!wo_blank(&templ, wo_header_at::decimals, 1))
    *decimals = *wo_at(&templ, wo_header_at::decimals);
  else if (assembly && !wo_blank(assembly, 300, 1))
    *decimals = *wo_at(assembly, 300);
  else if (!wo_blank(&stock, 496, 1))
    *decimals = *wo_at(&stock, 496);
  else
    *decimals = static_cast<char>('0' + run.settings.qty_decimals % 10);
  if (*wo_at(&templ, wo_header_at::link_flag) == 'Y') {
    if (!wo_blank(&templ, wo_header_at::link_ref, 10))
      wo_copy(&header, wo_header_at::link_ref, &templ, wo_header_at::link_ref, 10);
    else
      wo_copy(&header, wo_header_at::link_ref, &templ, 0, 10);
  } else {
    *wo_at(&header, wo_header_at::link_flag) = 'N';
  }
  wo_field_from(header, templ, assembly, wo_header_at::units, 36, 10);
  header.quantity_required = templ.quantity_required;
  wo_set_double(&header, wo_header_at::lead_time, wo_double(&stock, 706));
  wo_set_double(&header, wo_header_at::assembly_value, assembly ? wo_double(assembly, 336) : 0.0);

  // Dates: a blank order date is today, and so is one before today unless
  // alternative bills and routes are installed (the order date may then be
  // the day supersession is judged on); a blank due date is today.
  const long today = datchk(Getsysdate());
  char order_date[9];
  std::snprintf(order_date, sizeof order_date, "%.8s", wo_at(&templ, wo_header_at::order_date));
  long order_day = wo_blank(&templ, wo_header_at::order_date, 8) ? today : datchk(order_date);
  if (order_day < 0) return wo_create::bad_order_date;
  if (order_day < today && !UsingProject("DA0492")) order_day = today;
  datconv(wo_at(&header, wo_header_at::order_date), order_day);
  char due_date[9];
  std::snprintf(due_date, sizeof due_date, "%.8s", wo_at(&templ, wo_header_at::due_date));
  const long due_day = wo_blank(&templ, wo_header_at::due_date, 8) ? today : datchk(due_date);
  if (due_day <= 0) return wo_create::bad_due_date;
  datconv(wo_at(&header, wo_header_at::due_date), due_day);

  const char status = templ.status[0] == ' ' || templ.status[0] == '\0' ? 'A' : templ.status[0];
  if (status != 'A' && status != 'T' && status != 'H') return wo_create::bad_status;
  header.status[0] = status;
  const char given = *wo_at(&templ, wo_header_at::stock_flag);
  const char flag = given == ' ' || given == '\0' ? 'N' : given;
  // No stock effect ("Y") goes with a trial order ("T") and only with it.
  if ((flag != 'Y' && flag != 'N') || (flag == 'Y') != (status == 'T')) return wo_create::bad_stock_flag;
  *wo_at(&header, wo_header_at::stock_flag) = flag;
  return 0;
}

// A new header goes on file with its sales-order extension row (a new order
// serves no sales-order line yet) where that extension is kept.
int wo_header_write(wo_create_run& run) {
  if (!UsingDA0746And0820()) return AWrite(run.headers.handle(), &run.header, sizeof run.header, 0);
  bmwoh_xstruct extension{};
  FXSelect(bmwoh_file, bmwohso_file);
  if (writex(bmwoh_file, run.headers.handle(), &run.header, &extension, 0, sizeof run.header, sizeof extension))
    return 0;
  return *Geterrcode() < 0 ? *Geterrcode() : dbstatus::error;
}

}  // namespace

int wo_header_create(wo_create_run& run, const bmwoh_rec& templ, char* order_number) {
  bmwoh_init(&run.header);
  if (wo_blank(&templ, 12, 22)) return wo_create::blank_assembly;
  stock_rec stock{};
  const std::string assembly_key(wo_at(&templ, 12), 22);
  if (run.settings.stock_installed) {
    char key[121];
    std::snprintf(key, sizeof key, "%s", assembly_key.c_str());
    const int status = ARead(run.stock.handle(), readmode::exact, key, 1, lockflag::none, &stock, sizeof stock);
    if (status == -2) return wo_create::stock_missing;
    if (status < 0) return status;
  }
  bmassh_rec assembly{};
  const int found = wo_read_assembly(run, run.bill_header_key.c_str(), &assembly);
  if (found < 0) return found;
  if (found == 1 && assembly.phantom[0] == 'Y') return wo_create::phantom_assembly;
  if (templ.quantity_required == 0) return wo_create::zero_requirement;

  char number[kWoNumberWidth + 1];
  if (wo_blank(&templ, 0, kWoNumberWidth)) {
    const int status = wo_take_number(run, number);
    if (status < 0) return status;
  } else {
    std::snprintf(number, sizeof number, "%-10.10s", templ.order_number);
  }
  std::memcpy(run.header.order_number, number, kWoNumberWidth);
  std::snprintf(order_number, kWoNumberWidth + 1, "%s", number);
  if (*Get_bkgflag() == 0) putfield("tickover", "order", number, 0);

  const int filled = wo_fill_header(run, templ, found == 1 ? &assembly : nullptr, stock);
  if (filled < 0) return filled;

  const int written = wo_header_write(run);
  if (written < 0) return written;  // -3: the number is on file already
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", number);
  LockWait wait("works order " + std::string(number));
  int status;
  while ((status = ARead(run.headers.handle(), readmode::exact, key, 1, lockflag::lock, &run.header,
                         sizeof run.header)) == -8 &&
         wait.again()) {
  }
  return status < 0 ? status : 0;
}
