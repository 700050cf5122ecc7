// The tables of an invoice run.
#include "src/invoicing/run/invoice_run_tables.h"

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "platform/core/storage/dbi.h"
#include "platform/core/run/files.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/run.h"
#include "platform/globals/globals.h"
#include "platform/globals/status.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/invoicing/run/invoice_run.h"

namespace {

// Row sizes in bytes, handed to dbi_create when a table is made. A batch table that can already be
// opened is used as it stands, so a change to batch_row_size has no effect on it.
constexpr int batch_row_size = 1738;
constexpr int work_key_size = 28;
constexpr int invoice_work_row = 1376;
constexpr int project_work_row = 449;
constexpr int fixed_asset_work_row = 150;
constexpr int nl_anal_work_row = 360;
constexpr int cerepdl_row = 146;

// evalpath writes into a local buffer of 512 bytes; returning a std::string copies the path out
// before that buffer goes away.
std::string path_in(const std::string& directory, const char* table) {
  char path[512];
  evalpath(path, directory.c_str(), table);
  return path;
}

// A failed open always comes back as -1, so the reason is lost here. open_optional has to tell a
// missing table from a damaged one and therefore calls AOpen itself.
int open_path(const std::string& path, int mode) {
  int handle = -1;
  return AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) < 0 ? -1 : handle;
}

int invoice_run_tables_open_in(const std::string& directory, const char* table, int mode) {
  return open_path(path_in(directory, table), mode);
}

// A work table made new under a name unique to the run, opened for update.
int create_work(const std::string& path, int row_size) {
  // Creating and opening are two steps, so the open can fail with the table already on disk. The
  // caller stores the path beforehand, which lets remove_work drop such a leftover.
  if (dbi_create(path.c_str(), 0, row_size, 1, 1, 0, work_key_size) < 0) return -1;
  return open_path(path, 2);
}

// The table is closed before it is dropped. The drop depends on the path and not on the handle, so
// a table that was created but never opened goes too, and a second call finds an empty path and
// drops nothing.
void remove_work(int& handle, std::string& path) {
  close_handle(handle);
  if (!path.empty()) dbi_drop(path.c_str(), 0, 0);
  path.clear();
}

std::string unique_name(const char* format, const std::string& directory) {
  char name[512];
  // The directory is joined to the name without a separator, so it has to end in one. The number
  // is padded to five digits: with 42, "%sopi%05.5d.t" gives the directory followed by opi00042.t.
  std::snprintf(name, sizeof name, format, directory.c_str(), uniqueno());
  return name;
}

// A table the run reads where the company has it. Not there, the handle
// keeps the open's "missing" and the run goes on without its rows: a company
// that never made the table has none of them. There but unreadable
// (damaged, held as a whole): false after "cannot_open" naming it, so that
// the run is refused rather than take it for a table without rows.
bool open_optional(const std::string& directory, const char* table, int mode, int& handle) {
  // After true the handle may still be negative, so code that reads the table has to test it
  // first, as legal_paper_tables does with h_cerepdl.
  const std::string path = path_in(directory, table);
  if (AOpen(path.c_str(), nullptr, mode, &handle, 0, 0) >= 0 || handle == dbstatus::missing) return true;
  fpopmsg("cannot_open", path.c_str(), 0);
  return false;
}

bool legal_paper_tables(invoice_run& run) {
  if (!run.legal_paper) return true;
  const std::string common = SysKeyExists("CEFILESDD") ? SysKeyValue("CEFILESDD", "10") : "";
  // The customers' own contra codes are in cetaxex.m.
  if (!open_optional(run.op_dir, "opdetl.m", 1, run.h_lp_line) ||
      !open_optional(common, "cerephl.m", 1, run.h_cerephl) || !open_optional(common, "cerepdl.m", 1, run.h_cerepdl) ||
      !open_optional(common, "cetaxex.m", 0, run.h_tax_exempt))
    return false;
  // The flag starts at -1 and becomes 0 only when a row is read whose byte 91 is '9'. A missing
  // table, a table without rows or another character there leaves it at -1.
  run.lp_rep_flag = -1;
  if (run.h_cerepdl < 0) return true;
  char row[cerepdl_row] = {};
  char key[121] = "";
  const int status = dbi_read(run.h_cerepdl, 4, key, 1, 0, row, sizeof row);
  if (status >= 0 && row[91] == '9') run.lp_rep_flag = 0;
  // Finding no row is a normal outcome; another negative status means the table could not be read,
  // and the run is refused with the same message as a failed open.
  if (status >= 0 || dbstatus::no_row(status)) return true;
  fpopmsg("cannot_open", path_in(common, "cerepdl.m").c_str(), 0);
  return false;
}

int schedule_tables(invoice_run& run) {
  if (!run.so_on) return 0;
  struct table {
    int* handle;
    const char* name;
    const char* missing;
  };
  const table tables[] = {{&run.h_sohead, "sohead.m", "sohead_missing"},
                          {&run.h_sodet, "sodet.m", "sodet_missing"},
                          {&run.h_sosdet, "sosdet.m", "sosdet_missing"}};
  // The loop stops at the first table that fails, with that table's own message. If sodet.m fails,
  // sohead.m stays open until invoice_run_close_tables.
  for (const table& t : tables) {
    *t.handle = invoice_run_tables_open_in(run.so_dir, t.name, 1);
    if (*t.handle < 0) {
      fpopmsg(t.missing, 0);
      return -1;
    }
  }
  return 0;
}

}  // namespace

// Setting the handle to -1 makes a repeated close do nothing, and also clears a negative status
// that open_optional left in it.
void close_handle(int& handle) {
  if (handle >= 0) dbi_close(handle, 0);
  handle = -1;
}

int invoice_run_read_params(invoice_run& run) {
  FILE* file = topen(rmc(run.param_file.c_str()), "r", 0);
  if (!file) {
    fpopmsg("cant_open_tmp_file", run.param_file.c_str(), 0);
    return -1;
  }
  std::memset(&run.run_params, 0, sizeof run.run_params);
  const std::size_t got = std::fread(&run.run_params, 1, sizeof run.run_params, file);
  std::fclose(file);
  std::remove(rmc(run.param_file.c_str()));
  // The record has to fill the whole structure; one byte less is refused. The file is already
  // deleted by then, so another attempt needs a new one. Bytes beyond the structure are not looked
  // at.
  if (got != sizeof run.run_params) {
    fpopmsg("cant_open_tmp_file", run.param_file.c_str(), 0);
    return -1;
  }
  return 0;
}

namespace {

// A table the run cannot do without: one that cannot be opened refuses
// the run, rather than let it find no orders, lines or customers and end as
// if it had completed.
int needed(int handle, const std::string& path) {
  if (handle >= 0) return 0;
  fpopmsg("cannot_open", path.c_str(), 0);
  return -1;
}

}  // namespace

int invoice_run_open_headers(invoice_run& run, bool exclusive) {
  const std::string path = path_in(run.op_dir, "ophead.m");
  // Ownership is noted before the open, because invoice_run_close_tables closes ophead.m only when
  // this is set. If the open fails the handle is negative and closing it does nothing.
  run.own_ophead = true;
  if (!exclusive) {
    run.h_ophead = open_path(path, 1);
    return needed(run.h_ophead, path);
  }
  for (;;) {
    int handle = -1;
    if (AOpen(path.c_str(), nullptr, 2, &handle, 0, 0) >= 0) {
      run.h_ophead = handle;
      return 0;
    }
    // The code is read straight after the failed open, before another call can replace it. Only -6
    // leads to the retry pop-up; with another code the open is tried once more with 1 as its fifth
    // argument, and that result is final.
    if (*Geterrcode() != -6) {
      if (AOpen(path.c_str(), nullptr, 2, &handle, 1, 0) < 0) handle = -1;
      run.h_ophead = handle;
      return needed(run.h_ophead, path);
    }
    allowkey(fkey::abandon, fkey::accept, 0);
    // An answer other than abandon goes round the loop and tries the open again, with no limit on
    // the number of tries.
    if (poplist(fmsg("order_file_locked", 0), fmsg("retry", 0), nullptr) == fkey::abandon) {
      run.own_ophead = false;
      return -1;
    }
  }
}

// Tables are opened one after another and the first refusal returns at once, leaving the earlier
// ones open. The caller has to run invoice_run_close_tables after -1 as well as after 0.
int invoice_run_open_tables(invoice_run& run) {
  // opheadl.m is opened here only when the run opened ophead.m itself, so own_ophead has to be
  // settled before this call.
  if (run.legal_paper && run.own_ophead && !open_optional(run.op_dir, "opheadl.m", 1, run.h_lp_head)) return -1;
  if (!legal_paper_tables(run)) return -1;
  run.h_opdet = invoice_run_tables_open_in(run.op_dir, "opdet.m", 1);
  if (needed(run.h_opdet, path_in(run.op_dir, "opdet.m")) != 0) return -1;
  run.h_slcust = invoice_run_tables_open_in(run.sl_dir, "slcust.m", 1);
  if (needed(run.h_slcust, path_in(run.sl_dir, "slcust.m")) != 0) return -1;
  const std::string common = SysKeyValue("CEFILESDD", "10");
  if (run.indian_legal_paper && !open_optional(common, "cencur.m", 0, run.h_currency)) return -1;
  if (schedule_tables(run) != 0) return -1;
  if (run.stock_on && !open_optional(run.st_dir, "stock.m", 1, run.h_stock)) return -1;
  if (!open_optional(run.op_dir, "opserv.m", 1, run.h_opserv)) return -1;
  if (run.sl_post && !open_optional(common, "ceregs.m", 1, run.h_vat_register)) return -1;
  if (UsingDA0282() && !open_optional(run.op_dir, "oporigx.m", 1, run.h_oporigx)) return -1;
  if (UsingDA0277() && !open_optional(run.op_dir, "opsect.m", 1, run.h_opsect)) return -1;
  return 0;
}

int invoice_run_take_batch(invoice_run& run) {
  run.batch_path = path_in(run.work_dir, (std::string(run.batch_name) + ".t").c_str());
  // One run of a batch at a time among all the company's, whichever its
  // machine or work directory: a run lock on the batch table's name.
  const std::string lock = "invoice batch " + std::filesystem::path(run.batch_path).filename().string();
  // The lock comes before the table is touched, so two runs of one batch cannot both open or
  // create it. For a batch A1 the table is A1.t and the lock "invoice batch A1.t".
  const int locked = dbi_run_lock(lock.c_str(), 1);
  if (locked == dbstatus::table_held) fpopmsg("batch_locked", run.batch_name, 0);
  int handle = -1;
  // Each step runs only if the one before calls for it: without the lock nothing is opened, and
  // the table is created only after the open failed. The handle stays negative if the chain breaks
  // off.
  if (locked == dbstatus::ok && AOpen(run.batch_path.c_str(), nullptr, 2, &handle, 0, 0) < 0 &&
      dbi_create(run.batch_path.c_str(), 0, batch_row_size, 0, 1, 0, work_key_size) >= 0)
    handle = open_path(run.batch_path, 2);
  if (handle < 0) {
    if (locked != dbstatus::table_held) fpopmsg("cannot_open", run.batch_path.c_str(), 0);
    // The lock is let go only if this run took it. The path is cleared so that
    // invoice_run_remove_work_tables cannot drop a batch table that another run is using.
    if (locked == dbstatus::ok) dbi_run_unlock(lock.c_str());
    run.batch_path.clear();
    return 1;
  }
  // The handle and the lock name are stored only on success; a filled batch_lock is what tells
  // invoice_run_remove_work_tables to release the lock.
  run.h_batch = handle;
  run.batch_lock = lock;
  return 0;
}

int invoice_run_create_work_tables(invoice_run& run) {
  struct work {
    bool wanted;
    const char* format;
    int row_size;
    int* handle;
    std::string* path;
  };
  const work tables[] = {
      {true, "%sopi%05.5d.t", invoice_work_row, &run.h_work, &run.work_path},
      {run.projects_on, "%sop%05.5d.tmx", project_work_row, &run.h_project, &run.project_path},
      {UsingDA0476() != 0, "%sop%05.5d.tfa", fixed_asset_work_row, &run.h_fixed_asset, &run.fixed_asset_path},
      {run.nl_anal != 0, "%sopn%05.5d.t", nl_anal_work_row, &run.h_nl_anal, &run.nl_anal_path},
  };
  // A table that is not wanted keeps its path and handle as they were. After a failure the tables
  // made before it remain, for invoice_run_remove_work_tables to drop.
  for (const work& w : tables) {
    if (!w.wanted) continue;
    *w.path = unique_name(w.format, run.work_dir);
    *w.handle = create_work(*w.path, w.row_size);
    if (*w.handle < 0) {
      fpopmsg("cannot_open", w.path->c_str(), 0);
      return -1;
    }
  }
  if (run.nl_anal && !open_optional(run.sl_dir, "slanal.m", 1, run.h_slanal)) return -1;
  return 0;
}

// Can be called after a partly failed start: closed handles, empty paths and an empty lock name
// are passed over. slanal.m is only closed, never dropped, since it is company data and not a work
// table.
void invoice_run_remove_work_tables(invoice_run& run) {
  close_handle(run.h_slanal);
  remove_work(run.h_nl_anal, run.nl_anal_path);
  remove_work(run.h_fixed_asset, run.fixed_asset_path);
  remove_work(run.h_work, run.work_path);
  remove_work(run.h_batch, run.batch_path);
  // The lock is released after the batch table is dropped. The other way round, a waiting run
  // could take the lock and open a table that is about to disappear.
  if (!run.batch_lock.empty()) dbi_run_unlock(run.batch_lock.c_str());
  run.batch_lock.clear();
  remove_work(run.h_project, run.project_path);
}

void invoice_run_close_tables(invoice_run& run) {
  // An ophead.m that belongs to the caller stays open. Clearing the flag keeps a second call from
  // closing a handle the run no longer owns.
  if (run.own_ophead) close_handle(run.h_ophead);
  run.own_ophead = false;
  int* handles[] = {&run.h_opdet,  &run.h_slcust,  &run.h_isstat,  &run.h_stock,   &run.h_opserv,  &run.h_opcos,
                    &run.h_vat_register, &run.h_sohead, &run.h_sodet, &run.h_sosdet, &run.h_lp_head,
                    &run.h_lp_line, &run.h_tax_exempt, &run.h_cerephl, &run.h_cerepdl, &run.h_currency,
                    &run.h_oporigx, &run.h_opsect};
  for (int* handle : handles) close_handle(*handle);
  // The MMI tables are the table layer's handles by file number, open for
  // the program as every user of those numbers finds them.
  run.h_mmi_memos = run.h_mmi_queues = run.h_mmi_customs = -1;
  run.mmi_tables_open = false;
}
