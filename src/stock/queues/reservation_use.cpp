// Reserved stock taken by a movement.
#include "src/stock/queues/reservation_use.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/values/dates.h"
#include "platform/screen/browse.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/storage/lock_wait.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/times.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "platform/core/run/paths.h"
#include "platform/core/run/user.h"
#include "platform/core/storage/work_table.h"
#include "platform/globals/status.h"
#include "src/assets/projects/project_authority.h"
#include "src/common/general_text.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/directory/path_table.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/module_switches.h"
#include "src/datafile/settings/using_da.h"
#include "src/stock/queues/issues/issue_state.h"
#include "src/stock/queues/project_reservations.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/queues/queue_record_read.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/reservations/project_link_demand.h"
#include "src/stock/reservations/reservation_codes.h"
#include "src/stock/rows/allocation_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/stock_app.h"

// Handles a project's reserved stock when a movement uses it. ReservedBatchUsable judges a
// reservation row and leaves its queue record locked when it may be issued; TakeReservedQuantity
// then writes the audit row before it lowers or deletes the reservation. It touches neither the
// item's reserved total nor the project's demand, which have calls of their own. To take stock
// from another project, AskToTakeOver gathers the candidates through ListHolders and lets the
// operator browse them, at once or later from a copied list.
int ProjectMayUseReservations(const char* project_code) {
  if (!UsingDA0555()) return -1;
  load_project_authority(project_code);
  return (project_authority_flags & authority_reserve) ? -1 : 0;
}

// Null batch, reference and program texts are stored as empty ones and long texts are cut to their
// column; audit_key has no such fallback and must not be null.
int WriteReservationAudit(const char* audit_key, const char* batch, const char* reference3, double new_qty,
                          double previous_qty, const char* reference1, const char* reference2,
                          const char* program) {
  PathTable audit(buildpath("STFILESDD", "strsvaud.m"), 2);
  if (audit.handle() < 0) return 0;
  strsvaud_rec row{};
  std::snprintf(row.audit_key, sizeof row.audit_key, "%.64s", audit_key);
  std::snprintf(row.batch, sizeof row.batch, "%.11s", batch ? batch : "");
  row.new_qty = new_qty;
  row.previous_qty = previous_qty;
  std::snprintf(row.user, sizeof row.user, "%.9s", ch_getuser());
  std::snprintf(row.reference1, sizeof row.reference1, "%.15s", reference1 ? reference1 : "");
  std::snprintf(row.reference2, sizeof row.reference2, "%.15s", reference2 ? reference2 : "");
  std::snprintf(row.reference3, sizeof row.reference3, "%.21s", reference3 ? reference3 : "");
  std::snprintf(row.program, sizeof row.program, "%.51s", program ? program : "");
  const int written = AWrite(audit.handle(), &row, sizeof row, 0);
  if (written >= 0) return -1;
  if (written != dbstatus::duplicate) return 0;
  // A second change of the reservation within the same second (another line
  // of the document): the row of the first takes the new quantity and keeps
  // the quantity before the first, as a reservation's own changes do.
  char key[121];
  std::snprintf(key, sizeof key, "%s", row.audit_key);
  strsvaud_rec first{};
  if (ARead(audit.handle(), readmode::exact, key, 1, lockflag::lock, &first, sizeof first) < 0) return 0;
  // Only the new quantity changes: after 10 to 7 and then 7 to 5 under the same key, the single
  // row reads previous 10, new 5.
  first.new_qty = new_qty;
  const int rewritten = ARewrite(audit.handle(), &first, sizeof first, 1);
  // The lock goes whether or not the rewrite worked. The rewrite's status is put in the global
  // error code after the unlock, because TakeReservedQuantity looks there for the reason of a
  // failure.
  dbi_unlock(audit.handle(), 0);
  *Geterrcode() = rewritten;
  return rewritten >= 0 ? -1 : 0;
}

int ReduceStockReservedTotal(const char* stock_key, double quantity) {
  // Nothing to lower counts as done. Without this test a negative quantity would raise the total.
  if (quantity <= 0) return -1;
  // The reservation rows are lowered in the same document: a total that
  // fails or stays held refuses it rather than stay too high. An item
  // without a total has none to lower.
  PathTable totals(buildpath("STFILESDD", "stockrv.m"), 2);
  if (totals.handle() < 0) {
    row_read(totals.handle(), "reserved total (stockrv.m)");
    return 0;
  }
  char key[121];
  std::snprintf(key, sizeof key, "%-22.22s", stock_key);
  LockWait wait(std::string("reserved total ") + key);
  stockrv_rec row{};
  // The loop is left with the row locked, or the function returns 0. The wait is created outside
  // it so that all tries on the held row share one LockWait, and StockRowHeld decides whether to
  // try again.
  for (;;) {
    const int status = ARead(totals.handle(), readmode::exact, key, 1, lockflag::lock, &row, sizeof row);
    if (status >= 0) break;
    if (status == dbstatus::locked && StockRowHeld(wait, "stkrs_rec_locked", key)) continue;
    if (status == dbstatus::locked)
      document_failed(std::string("reserved total ") + key + " held by another user");
    else
      row_read(status, "reserved total (stockrv.m)");
    return 0;
  }
  row.proj_res_qty -= quantity;
  const bool rewritten = row_changed(ARewrite(totals.handle(), &row, sizeof row, 1), "reserved total");
  dbi_unlock(totals.handle(), 0);
  return rewritten ? -1 : 0;
}

// The tests on the reservation row come first because they need no lock. Held flag, inspection and
// expiry are judged on the locked queue record, and from there each refusal goes through skip, so
// that only the answer -1 leaves the lock standing.
int ReservedBatchUsable(const stresrv_rec* row, int queue_handle, stque_rec* record, queue_xstruct* extension,
                        bool* skipped_uninspected, const char* project, bool first_pass, char letter, bool expiry,
                        long movement_day,
                        const std::function<int(const stque_rec& record, const std::function<int()>& ask)>&
                            ask_expired) {
  char project_code[21];
  // Padded to the column's width for the comparison; a null project becomes 20 blanks and so
  // matches only rows with a blank project code.
  std::snprintf(project_code, sizeof project_code, "%-20.20s", project ? project : "");
  if (std::strncmp(row->project_code, project_code, 20) != 0 || row->reserved_qty <= 0) return 0;
  char key[kQueueKeyLength + 1];
  std::snprintf(key, sizeof key, "%.28s", row->queue_key);
  LockWait wait(std::string("queue record ") + key);
  // The extension is cleared before each try, so nothing of a failed read stays in it. An answer
  // below 0 passes the row over, 0 reads again, and above 0 the error code tells a failed read
  // from a record that is gone.
  for (;;) {
    *extension = queue_xstruct{};
    if (ReadQueueRecord(queue_handle, key, lockflag::lock, record, extension)) break;
    const int answer = AskLockedRetry("bat_rec_locked", key, wait);
    if (answer < 0) return 0;
    if (answer > 0) {
      // A record that could not be read has not gone: the issue ends.
      if (StockReadFailed(*Geterrcode())) return 1;
      StockShow("queue_gone", key);
      return 0;
    }
  }
  const auto skip = [queue_handle] {
    dbi_unlock(queue_handle, 0);
    return 0;
  };
  const bool takes_held = letter == 'N' || letter == 'T' || letter == 'X';
  if (std::tolower(static_cast<unsigned char>(extension->stock_held_flag[0])) == 'y' && !takes_held) return skip();
  const bool uninspected = record->inspected[0] == 'N';
  // The first pass leaves uninspected records for later, except for the letters listed, which take
  // them at once. The second pass takes uninspected records alone, since inspected ones had their
  // turn in the first.
  if (first_pass && uninspected && !std::strchr("BKNTX", letter)) {
    *skipped_uninspected = true;
    return skip();
  }
  if (!first_pass && !uninspected) return skip();
  const long expiry_day = datchk(record->expiry_date);
  // A day of 0 or less counts as no expiry date. The movement day itself is still in time: only an
  // expiry strictly before it raises the question.
  if (expiry && expiry_day > 0 && expiry_day < movement_day) {
    if (!StockOperatorPresent()) return skip();
    char batch[11];
    std::snprintf(batch, sizeof batch, "%.10s", record->batch);
    // The batch text is copied into the function, so that ask_expired may keep it and call it
    // after this buffer is gone.
    const std::function<int()> ask = [text = std::string(batch)] {
      allowkey(fkey::abandon, fkey::accept, 0);
      return poplist(fmsg("use_expired", text.c_str(), 0), nullptr);
    };
    if ((ask_expired ? ask_expired(*record, ask) : ask()) != fkey::accept) return skip();
  }
  return -1;
}

// The reservation stays untouched when its audit row cannot be written, so no quantity is lowered
// here without a trace.
void TakeReservedQuantity(stresrv_rec* row, const stque_rec* record, const char* project, const char* other_project,
                          int reservation_handle, double quantity, int decimals, bool taken_from_other) {
  const double q = vemoround(quantity, decimals, 0);
  if (q <= 0) return;
  gettime(Getsyspdate(), Getsystime(), Getsysdate());
  char audit_key[121];
  // The key ends in the date and time, so two takings from one reservation within the same second
  // build the same key; WriteReservationAudit merges them into one row.
  std::snprintf(audit_key, sizeof audit_key, "%-20.20s%.28s%s%s", project ? project : "", record->queue_key,
                Getsysdate(), Getsystime());
  const issue_state& issue = CurrentIssue();
  const double reserved = row->reserved_qty;
  if (!WriteReservationAudit(audit_key, record->batch, taken_from_other ? other_project : "", reserved - q, reserved,
                             issue.module.c_str(), issue.document.c_str(), "FIFO_OUT")) {
    // When the global code is not negative, the general error stands in for it, so that
    // row_changed is still given a failure.
    row_changed(*Geterrcode() < 0 ? *Geterrcode() : dbstatus::error, "reservation audit row");
    return;
  }
  row->reserved_qty = vemoround(reserved - q, decimals, 0);
  // Taking 3 of 5 rewrites the row with 2, taking all 5 deletes it. The rounding before this test
  // keeps a tiny floating-point rest from saving an emptied row.
  row_changed(row->reserved_qty <= 0 ? AErase(reservation_handle)
                                     : ARewrite(reservation_handle, row, sizeof *row, 1),
              "project reservation");
}

namespace {

// A project holding reservations on the item, as the browse lists it.
#pragma pack(push, 1)
struct holder_rec {
  // Filled to its full width without a closing zero, so it is copied by length and never read as
  // an ordinary C string.
  char project[20];  // key
  double reserved;
};
#pragma pack(pop)
// Rows go to and from the work table as raw bytes of this size: 20 for the project and 8 for the
// total, with no gap between them.
static_assert(sizeof(holder_rec) == 28);

// The projects other than none holding reservations on the item that the
// user may use, one work row each with its total; false when the
// reservations cannot be read.
bool ListHolders(int work, const char* stock_key) {
  // A plan's reservations while one stands (allocation_tables.h).
  std::optional<PathTable> own;
  int reservations = PlannedReservationTable();
  // The table opened here belongs to own, which lives until the function returns and so keeps the
  // handle valid for the whole scan.
  if (reservations < 0) reservations = own.emplace(buildpath("STFILESDD", stresrv_table), 0).handle();
  if (reservations < 0) return false;
  char key[121] = {};
  stresrv_rec row{};
  holder_rec holder{};
  bool open = false, listed = true;
  // Writes the finished project, if one is open. It must also run after the loop, or the last
  // project would be lost; a failed write makes the whole list count as unread.
  const auto flush = [&] {
    if (open && AWrite(work, &holder, sizeof holder, 0) < 0) listed = false;
    open = false;
  };
  int read;
  // Totals are built over neighbouring rows, so the scan relies on index 2 keeping a project's
  // rows together. Rows of 4 and 6 for one project followed by 5 for another give 10, written when
  // the second project appears, and 5, written by the last flush.
  for (int mode = readmode::first;
       (read = ARead(reservations, mode, key, 2, lockflag::none, &row, sizeof row)) >= 0;
       mode = readmode::next) {
    if (std::strncmp(row.queue_key, stock_key, 22) != 0 || row.reserved_qty <= 0) continue;
    char project[21];
    std::snprintf(project, sizeof project, "%.20s", row.project_code);
    if (open && std::strncmp(holder.project, project, 20) == 0) {
      holder.reserved += row.reserved_qty;
      continue;
    }
    flush();
    // Asked once for a run of rows when the user has the authority, since later rows of an open
    // project are added above without coming here.
    if (!ProjectMayUseReservations(project)) continue;
    std::memcpy(holder.project, project, 20);
    holder.reserved = row.reserved_qty;
    open = true;
  }
  flush();
  // Any failed read ends the loop, but only the end of the file means that the list is complete.
  return listed && read == dbstatus::end_of_file;
}

}  // namespace

// Copies the list out of a work table that lasts only for this call, so the caller can keep it
// after a rollback. On false, holders is empty.
bool ProjectsToTakeFrom(const stock_rec* stock, std::vector<ReservationHolder>* holders) {
  holders->clear();
  const WorkTable work(sizeof(holder_rec), 20);
  if (work.handle() < 0) return false;
  char padded[23];
  std::snprintf(padded, sizeof padded, "%-22.22s", StockKeyText(stock).c_str());
  if (!ListHolders(work.handle(), padded)) return false;
  holder_rec row{};
  char key[121] = {};
  for (int mode = readmode::first; ARead(work.handle(), mode, key, 1, lockflag::none, &row, sizeof row) >= 0;
       mode = readmode::next)
    holders->push_back({std::string(row.project, 20), row.reserved});
  return true;
}

// Puts the list back into a work table because browse runs on a table handle. The buffer is filled
// with 20 blanks first, so each return of 0 leaves it blank.
int ChooseProjectAmong(bool listed, const std::vector<ReservationHolder>& holders, char* project,
                       const stock_rec* stock, int decimals) {
  std::snprintf(project, 21, "%20s", "");
  const WorkTable work(sizeof(holder_rec), 20);
  if (work.handle() < 0) {
    StockShow("bad_work_file");
    return 0;
  }
  for (const ReservationHolder& holder : holders) {
    holder_rec row{};
    std::memcpy(row.project, holder.project.data(), std::min<std::size_t>(holder.project.size(), 20));
    row.reserved = holder.reserved;
    if (AWrite(work.handle(), &row, sizeof row, 0) < 0) listed = false;
  }
  const std::string stock_key = StockKeyText(stock);
  int chosen = 0;
  if (!listed) {
    StockShow("strs_no_res_file");
  } else {
    holder_rec row{};
    char key[121] = {};
    // This read only finds out whether there is anything to browse. With rows but no operator
    // present, the function returns 0 without a message.
    if (ARead(work.handle(), readmode::first, key, 1, lockflag::none, &row, sizeof row) < 0) {
      StockShow("no_projects_to_steal");
    } else if (StockOperatorPresent()) {
      const std::string title = fmsg("projects_with_res", stock_key.c_str(), 0);
      const std::string project_heading = fmsg("br_proj_code", 0), quantity_heading = fmsg("br_res_qty", 0);
      BrTitle(title.c_str());
      BrFormat(1, project_heading.c_str(), 'S', 19, 0, row.project, 0);
      BrFormat(2, quantity_heading.c_str(), 'N', 8, decimals, &row.reserved, 0);
      key[0] = '\0';
      browse(2, work.handle(), key, 20, 1, reinterpret_cast<char*>(&row), sizeof row);
      // Both browse columns are bound to row, so the picked project is taken from it. Leaving the
      // browse with another key code keeps the buffer blank.
      if (*Getgotkey() == 9) {
        std::snprintf(project, 21, "%.20s", row.project);
        chosen = -1;
      }
    }
  }
  return chosen;
}

int ChooseProjectToTakeFrom(char* project, const stock_rec* stock, int decimals) {
  std::vector<ReservationHolder> holders;
  const bool listed = ProjectsToTakeFrom(stock, &holders);
  return ChooseProjectAmong(listed, holders, project, stock, decimals);
}

// An answer already kept under the name is used first; otherwise the question is put off or asked
// at once. The project is set only for chosen.
take_over_answer AskToTakeOver(const std::string& name, const char* short_text, const stock_rec* stock,
                               int decimals, std::string* project) {
  // The answer as text: empty when declined, else "=" and the project
  // (blank when none was chosen).
  const auto ask_with = [text = std::string(short_text)](const auto& choose) {
    allowkey(fkey::abandon, fkey::accept, 0);
    if (poplist(fmsg("ask_to_steal", text.c_str(), 0), nullptr) != fkey::accept) return std::string();
    char chosen[21] = "";
    // A choice that failed leaves 20 blanks, which are cut to an empty text here; the answer is
    // then "=" alone, still distinct from a refusal.
    if (!choose(chosen)) chosen[0] = '\0';
    return "=" + std::string(chosen);
  };
  std::string answer;
  if (!StockQuestionAnswerText(name, &answer)) {
    if (StockQuestionPutOffNow()) {
      // The projects as the caller sees them now, browsed once rolled back.
      std::vector<ReservationHolder> holders;
      const bool listed = ProjectsToTakeFrom(stock, &holders);
      // Everything is captured by value, the stock row included, because the question runs after
      // this call has returned.
      StockQuestionPutOffText(name, [ask_with, listed, holders, shown = *stock, decimals] {
        return ask_with([&](char* chosen) { return ChooseProjectAmong(listed, holders, chosen, &shown, decimals); });
      });
      return take_over_answer::put_off;
    }
    answer = ask_with([&](char* chosen) { return ChooseProjectToTakeFrom(chosen, stock, decimals); });
  }
  if (answer.empty()) return take_over_answer::declined;
  *project = answer.substr(1);
  return take_over_answer::chosen;
}

// Reads afresh what the project still holds, so it must be called after the reservation rows were
// lowered; before that, the demand would be trimmed to the old quantity.
int CheckProjectReservation(const char* project_code, const stock_rec* stock) {
  if (!UsingDA0558() || !project_code || blank_text(project_code, 20)) return -1;
  // A plan's reservations are a work table: the plan applied trims.
  if (PlannedReservationTable() >= 0) return -1;
  const std::string stock_key = StockKeyText(stock);
  int status = 0;
  const double held = StockProjectReserved(stock_key.c_str(), project_code, &status);
  if (status != 0) {
    // The reservation used stands without its demand following: the
    // document it belongs to may not be stored so.
    ShowReservationMessage(status);
    document_failed("the project's demand could not follow its reservations");
    return 0;
  }
  // A demand row that cannot be read or stays held has failed the document.
  return TrimProjectLinkDemand(project_code, stock_key.c_str(), held) ? -1 : 0;
}
