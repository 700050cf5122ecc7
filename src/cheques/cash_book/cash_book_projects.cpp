// Project allocation of cash-book lines: the allocation rows, the project
// window of a line, the page's line choice and the project posting line.
#include "src/cheques/cash_book/cash_book_projects.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dictionary/dictionary.h"
#include "platform/core/output/messages.h"
#include "platform/core/run/paths.h"
#include "platform/core/storage/dbi.h"
#include "platform/core/values/numbers.h"
#include "platform/core/values/strings.h"
#include "platform/globals/globals.h"
#include "platform/globals/keys.h"
#include "platform/globals/status.h"
#include "platform/screen/field_input.h"
#include "platform/screen/forms.h"
#include "platform/screen/keyboard.h"
#include "platform/screen/popups.h"
#include "src/assets/projects/project_rows.h"
#include "src/cheques/cash_book/line_amounts.h"
#include "src/nominal/posting_code_lookup.h"
#include "src/datafile/directory/table_exists.h"
#include "src/common/browses/project_browse.h"
#include "src/common/exprev_codes.h"
#include "src/datafile/access/file_open.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/feature_switches.h"
#include "src/datafile/settings/syskey_getters.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/utilities.h"
#include "src/nominal/short_code_browse.h"
#include "src/pricing/nominal/nominal_coding.h"
#include "src/pricing/nominal/nominal_coding_context.h"
#include "src/pricing/nominal/project_posting.h"
#include "src/pricing/vat/vat_code_browse.h"
#include "src/pricing/vat/vat_tables.h"
#include "src/salesledger/project_postings/project_posting_line.h"
#include "src/tables/cash_book/cash_book_tables.h"
#include "src/tables/projects/project_tables.h"
#include "src/nominal/upper_calls.h"

namespace {

// The code below opens and fills this window and the list forms by name, and the field names
// passed with them belong to these screens.
constexpr const char* project_window = "project_detail";
constexpr const char* project_lines_form = "pay_form";
// VAT rows are read through FileRead under this number, keyed by the code padded to three
// characters.
constexpr int project_cevat_file = 3;

// Registered while the program's static objects are built. The row size and field places come from
// prcb_rec itself, so a changed struct changes the table's layout too.
const dictionary::Registration prcb_definition({prcb_file,
                                                "prcb",
                                                "prcb.m",
                                                "CBFILESDD",
                                                "Cash-book project allocation",
                                                'S',
                                                sizeof(prcb_rec),
                                                {DICTIONARY_FIELD_CHARS("page_key", 1, prcb_rec, key),
                                                 DICTIONARY_FIELD("projects", 1, prcb_rec, projects),
                                                 DICTIONARY_FIELD("expenses", 1, prcb_rec, expenses)},
                                                {{"prcb_key", {"page_key"}, true}},
                                                {}});

// One value for the whole module, set through project_amount_decimals. It governs how amounts are
// shown, checked and rounded, so it must be set before a line is opened.
int project_decimals = 2;

// Stored columns are padded with blanks; without the trim, comparisons and window texts would
// carry the padding.
std::string project_text(const char* field, std::size_t width) { return trimmed_right(field_text(field, width)); }

// The project description (blank when the project is not on file) and the
// expense code's.
std::string project_description(const char* code) {
  // A line without a project is ordinary, so a blank code gives a blank description without a
  // read.
  if (blank(code)) return "";
  prpj_rec project{};
  char key[121];
  // Codes are stored padded to 20, so the key is padded too: "A1" is looked up as "A1" and 18
  // blanks.
  std::snprintf(key, sizeof key, "%-20.20s", code);
  // A read that fails for another reason also gives a blank text. The description is for show
  // only; project_line_check does its own read before it accepts a code.
  if (!prpj_read(&project, 0, 0, 'D', 1, key)) return "";
  return project_text(project.description, sizeof project.description);
}

// Works as project_description does, on the expense table.
std::string expense_description(const char* code) {
  if (blank(code)) return "";
  prer_rec expense{};
  char key[121];
  std::snprintf(key, sizeof key, "%-20.20s", code);
  if (!prer_read(&expense, 0, 0, 'D', 1, key)) return "";
  return project_text(expense.description, sizeof expense.description);
}

// What the window edits of one line.
struct project_line_texts {
  // Each text is its column's width and a terminator, so a VAT code has three characters. The
  // amount is kept as text because the window edits it as typed; project_line_check and
  // project_line_store turn it into a number.
  char project[21] = "", expense[21] = "", code[17] = "", amount[24] = "", vat_code[4] = "", gorv[2] = "",
       narrative[21] = "";
};

// Works on a copy: the page and the allocation row keep their values until project_line_store
// writes the accepted texts back. The index i counts from 0.
project_line_texts project_texts_of(const cbbatch_rec& page, const prcb_rec& allocation, int i) {
  project_line_texts texts;
  std::snprintf(texts.project, sizeof texts.project, "%s", project_text(allocation.projects[i], 21).c_str());
  std::snprintf(texts.expense, sizeof texts.expense, "%s", project_text(allocation.expenses[i], 21).c_str());
  std::snprintf(texts.code, sizeof texts.code, "%s", project_text(page.codes[i], 17).c_str());
  // A zero amount stays an empty field, so a new line does not open with "0.00" to type over.
  if (page.amounts[i] != 0) std::snprintf(texts.amount, sizeof texts.amount, "%.*f", project_decimals, page.amounts[i]);
  std::snprintf(texts.vat_code, sizeof texts.vat_code, "%s", project_text(page.vat_codes[i], 4).c_str());
  std::snprintf(texts.gorv, sizeof texts.gorv, "%s", project_text(page.gorv[i], 2).c_str());
  std::snprintf(texts.narrative, sizeof texts.narrative, "%s", project_text(page.narratives[i], 21).c_str());
  return texts;
}

// The field numbers of the window's input list in each mode.
struct project_fields {
  // A 0 marks a field the mode does not have. Real fields count from 1, which lets
  // project_line_check return 0 for a line that is right.
  int project = 0, expense = 0, code = 0, amount, vat_code, gorv, narrative;
};
// The numbers must follow the order in which project_detail_entry builds its input list. Project
// mode has two code fields ahead of the amount and nominal mode one, so the amount is field 3 or
// field 2.
project_fields project_fields_of(bool project_mode) {
  return project_mode ? project_fields{1, 2, 0, 3, 4, 5, 6} : project_fields{0, 0, 1, 2, 3, 4, 5};
}

// The checks of F9: the field to return to, or 0 when the line is right
// (its nominal code derived from the project codes when they are given).
// A line whose codes are both cleared switches to nominal mode.
int project_line_check(project_line_texts* texts, bool* project_mode, const char* posting_date, const char* period_key,
                       const char* year) {
  // The nominal code of the project codes, the line's once it is accepted.
  char derived[17] = "";
  // The project codes are settled first, because the nominal code comes from them. In nominal mode
  // "derived" stays empty and is not used.
  if (*project_mode) {
    const project_fields at = project_fields_of(true);
    const bool project = !blank(texts->project), expense = !blank(texts->expense);
    // The codes go in pairs: the cursor is sent to whichever of the two is missing.
    if (project && !expense) {
      fpopmsg("missing_exp_s", 0);
      return at.expense;
    }
    if (expense && !project) {
      fpopmsg("missing_proj_s", 0);
      return at.project;
    }
    if (!project && !expense) {
      // The line takes its nominal code directly: the window asks for it.
      *project_mode = false;
      // The number returned counts in nominal mode, since the caller lists the fields anew for the
      // switched mode before it places the cursor.
      return project_fields_of(false).code;
    }
    char key[121];
    prpj_rec project_row{};
    std::snprintf(key, sizeof key, "%-20.20s", texts->project);
    // Both codes are read on their own before the posting check, so that the message can name the
    // one that is not on file.
    if (!prpj_read(&project_row, 0, 0, 'D', 1, key)) {
      fpopmsg("invalid_project", texts->project, 0);
      return at.project;
    }
    prer_rec expense_row{};
    std::snprintf(key, sizeof key, "%-20.20s", texts->expense);
    if (!prer_read(&expense_row, 0, 0, 'D', 1, key)) {
      fpopmsg("invalid_expense", texts->expense, 0);
      return at.expense;
    }
    char period[8];
    // Two characters of year, then two of period: year "24" and period "03" give "2403".
    std::snprintf(period, sizeof period, "%-2.2s%-2.2s", year, period_key);
    // Passing the check is not enough: a blank nominal code would leave the line with nowhere to
    // post, so it is refused as well.
    if (project_posting_check(texts->project, texts->expense, derived, 0, 1, period, posting_date) < 1 ||
        blank(derived))
      return at.expense;
  }
  const project_fields at = project_fields_of(*project_mode);
  // A "V" line may go without a nominal code. In project mode the line's own code is not looked
  // at, as the derived one replaces it.
  if (!*project_mode && blank(texts->code) && texts->gorv[0] != 'V') {
    fpopmsg("missing_glcode", 0);
    return at.code;
  }
  double amount = 0;
  // An empty text, one that numchk refuses and a plain zero all end in the same message.
  if (numchk(texts->amount, &amount, project_decimals) != 0 || amount == 0) {
    fpopmsg("missing_amount", 0);
    return at.amount;
  }
  if (blank(texts->vat_code)) {
    fpopmsg("vat_code_blank", 0);
    return at.vat_code;
  }
  if (!vat_code_exists(texts->vat_code)) {
    fpopmsg("invalid_vat_code", texts->vat_code, 0);
    return at.vat_code;
  }
  if (texts->gorv[0] != 'V' && texts->gorv[0] != 'G') {
    fpopmsg("invalid_gorv_code", 0);
    return at.gorv;
  }
  // A "V" line cannot carry project codes. Clearing both codes and accepting again brings the line
  // to nominal mode, where "V" is allowed.
  if (texts->gorv[0] == 'V' && *project_mode) {
    fpopmsg("proj_must_be_blank", 0);
    return at.project;
  }
  // Done last, once no check can fail any more, so a refused line still holds the code it had
  // before.
  if (*project_mode) std::snprintf(texts->code, sizeof texts->code, "%s", trimmed_right(derived).c_str());
  return 0;
}

// Stores the checked line in the page and the allocation row.
double project_line_store(const project_line_texts& texts, bool project_mode, int i, cbbatch_rec* page,
                          prcb_rec* allocation) {
  // The text has passed numchk in project_line_check already, so its result is not tested again
  // here.
  double amount = 0, rate = 0;
  (void)numchk(texts.amount, &amount, project_decimals);
  // Rounded before it is stored, so the page and the amount handed back to the caller are the same
  // figure.
  amount = vemoround(amount, project_decimals, 0);
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", texts.vat_code);
  cevat_rec vat{};
  // The rate is kept on the page next to the code. When the VAT row cannot be read the rate stays
  // 0.
  if (FileRead(project_cevat_file, 0, "D", 1, key, 0, &vat, 0)) rate = vat.vat_rate;
  // The columns are written padded to full width and terminated, the form in which the rest of
  // this code compares and trims them.
  std::snprintf(page->codes[i], sizeof page->codes[i], "%-16.16s", texts.code);
  std::snprintf(page->narratives[i], sizeof page->narratives[i], "%-20.20s", texts.narrative);
  page->amounts[i] = amount;
  page->vat_rates[i] = rate;
  std::snprintf(page->gorv[i], sizeof page->gorv[i], "%c", texts.gorv[0]);
  std::snprintf(page->vat_codes[i], sizeof page->vat_codes[i], "%-3.3s", texts.vat_code);
  // In nominal mode both codes are blanked, so a line that has left project mode keeps no
  // allocation. Once all ten lines are blank, project_allocation_store removes the row.
  std::snprintf(allocation->projects[i], sizeof allocation->projects[i], "%-20.20s", project_mode ? texts.project : "");
  std::snprintf(allocation->expenses[i], sizeof allocation->expenses[i], "%-20.20s", project_mode ? texts.expense : "");
  return amount;
}

// F2 on the field the cursor is in.
void project_field_browse(project_line_texts* texts, bool project_mode, char mode) {
  const project_fields at = project_fields_of(project_mode);
  // The cursor's field number is counted in the current mode, so it must be compared with that
  // mode's numbers.
  const int field = *Getfieldnum();
  // The mode is tested as well because the fields a mode lacks are numbered 0, and a field number
  // of 0 would otherwise match them.
  if (field == at.project && project_mode) {
    if (project_browse(texts->project, "POpo"))
      putfield(project_window, "proj_desc", project_description(texts->project).c_str(), 0);
  } else if (field == at.expense && project_mode) {
    // The description is put on the screen only after a choice; leaving the browse keeps the one
    // already there.
    if (exprev_browse(texts->expense))
      putfield(project_window, "exp_desc", expense_description(texts->expense).c_str(), 0);
  } else if (field == at.code && !project_mode) {
    line_code_browse(texts->code, sizeof texts->code);
  } else if (field == at.vat_code) {
    // The browse fills a whole VAT row, of which only the code is taken. The rate is read again
    // when the line is stored.
    cevat_rec row{};
    if (vat_code_browse(FileHandle(project_cevat_file, 0), &row, mode == 'P' ? "P " : "R ", "", ""))
      std::snprintf(texts->vat_code, sizeof texts->vat_code, "%.3s", row.vat_code);
  } else {
    fpopmsg("no_browse", 0);
  }
}

// Shows the fields that follow from the codes. The nominal code appears in project mode too, where
// it cannot be typed, and in nominal mode the two descriptions are blanked so that none is left
// from before.
void project_window_show(const project_line_texts& texts, bool project_mode) {
  putfield(project_window, "glcode", texts.code, "proj_desc",
           project_mode ? project_description(texts.project).c_str() : "", "exp_desc",
           project_mode ? expense_description(texts.expense).c_str() : "", 0);
}

}  // namespace

// Project entry needs both the project and the nominal ledger, since a project line is posted
// under a nominal code.
bool cash_book_projects_on() {
  return trimmed_right(SysKeyValue("PR_INSTAL", "10")) == "YES" &&
         trimmed_right(SysKeyValue("NL_INSTAL", "10")) == "YES";
}

// Can be called again at no cost: a table that exists is left as it is. False means that it was
// missing and could not be created.
bool project_allocation_table_ensure() {
  char path[PATH_TEXT_SIZE + 16];
  evalpath(path, CBFilesDir(), "prcb.m");
  if (table_exists(path)) return true;
  return dbi_create(path, 0, static_cast<int>(sizeof(prcb_rec)), 0, 1, 0, 32) >= 0;
}

// Gives 1 with the stored row, 0 with a blank row ready for use when the page has none, and -1
// when the read failed. Callers must keep 0 and -1 apart, as a failed read says nothing about the
// page's codes.
int project_allocation_read(const char* page_key, prcb_rec* row) {
  *row = prcb_rec{};
  char key[121];
  // Only the first 32 characters count, so the key of a cash-book row can be passed as it stands.
  std::snprintf(key, sizeof key, "%-32.32s", page_key);
  if (prcb_read(row, 0, 0, 'D', 1, key)) return 1;
  if (!dbstatus::no_row(*Geterrcode())) return -1;
  *row = prcb_rec{};
  // The key is filled in even though nothing was found, so the caller can set codes and pass the
  // row straight to project_allocation_store.
  std::snprintf(row->key, sizeof row->key, "%-32.32s", page_key);
  for (int i = 0; i < project_page_lines; ++i) {
    std::snprintf(row->projects[i], sizeof row->projects[i], "%20s", "");
    std::snprintf(row->expenses[i], sizeof row->expenses[i], "%20s", "");
  }
  return 0;
}

// One code of either kind on any line is enough to keep the row.
bool project_allocation_used(const prcb_rec& row) {
  for (int i = 0; i < project_page_lines; ++i)
    if (!blank(row.projects[i], 20) || !blank(row.expenses[i], 20)) return true;
  return false;
}

bool project_allocation_delete(const char* page_key) {
  char key[121];
  std::snprintf(key, sizeof key, "%-32.32s", page_key);
  prcb_rec stored{};
  // The row is read first because prcb_delete takes no key and works on the row just read. A row
  // that is not there counts as deleted, so pages without an allocation need no test beforehand.
  if (!prcb_read(&stored, 1, 0, 'D', 1, key)) return dbstatus::no_row(*Geterrcode());
  return prcb_delete(0) != 0;
}

bool project_allocation_store(const prcb_rec& row) {
  // Blank rows are not kept: clearing the last code of a page deletes its row, and a page that
  // never had codes gets none.
  if (!project_allocation_used(row)) return project_allocation_delete(row.key);
  char key[121];
  std::snprintf(key, sizeof key, "%-32.32s", row.key);
  prcb_rec stored{};
  // An existing row is rewritten in place. A new one is written only when the status says that
  // there is no row, so a read error cannot lead to a second row.
  if (prcb_read(&stored, 1, 0, 'D', 1, key)) return prcb_rewrite(&row, 0) != 0;
  if (!dbstatus::no_row(*Geterrcode())) return false;
  return prcb_write(&row, 0, 0) != 0;
}

bool delete_batch_projects(const char* batch) {
  char prefix[9];
  // Padding to the full eight characters keeps batch "12" from also matching "123".
  std::snprintf(prefix, sizeof prefix, "%-8.8s", batch);
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  // The keys are gathered before anything is deleted, because each delete does a keyed read on
  // this same table and the scan goes on from the last row read.
  std::vector<std::string> keys;
  prcb_rec row{};
  // Each read gives back the key it found: the batch is compared apart.
  for (int found = FileReadFrom(prcb_file, 0, 1, key, &row); found && std::strncmp(row.key, prefix, 8) == 0;
       found = FileRead(prcb_file, 0, "N", 1, key, 0, &row, 0))
    keys.emplace_back(row.key, 32);
  // The scan also ends when a read fails. Nothing has been deleted by then, so the caller gets
  // false with the rows as they were.
  if (!dbstatus::no_row(*Geterrcode()) && *Geterrcode() != 0) return false;
  // The first delete that fails ends the run. No transaction is opened here, so the deletes before
  // it are undone only if the caller holds one.
  for (const std::string& page_key : keys)
    if (!project_allocation_delete(page_key.c_str())) return false;
  return true;
}

// The document rows of the batch with their allocation rows; false when a
// table fails.
bool remap_batch_pages(const char* batch, std::vector<std::pair<cbbatch_rec, prcb_rec>>* pages) {
  char prefix[9];
  // Padded as in delete_batch_projects, so that only this batch's keys match.
  std::snprintf(prefix, sizeof prefix, "%-8.8s", batch);
  char key[121];
  std::snprintf(key, sizeof key, "%s", prefix);
  prcb_rec allocation{};
  // Each read gives back the key it found: the batch is compared apart.
  for (int found = FileReadFrom(prcb_file, 0, 1, key, &allocation);
       found && std::strncmp(allocation.key, prefix, 8) == 0;
       found = FileRead(prcb_file, 0, "N", 1, key, 0, &allocation, 0)) {
    cbbatch_rec row{};
    char page_key[121];
    std::snprintf(page_key, sizeof page_key, "%.32s", allocation.key);
    // An allocation row and its page share the same 32-character key, so the page is read directly
    // with it.
    if (!cbbatch_read(&row, 0, 0, 'D', 1, page_key)) {
      if (dbstatus::no_row(*Geterrcode())) continue;  // an allocation row without its page
      return false;
    }
    pages->emplace_back(row, allocation);
  }
  // The status tells why the scan stopped: 0 when it met another batch's row, "no row" at the end
  // of the table. Anything else means the list may be short.
  const int status = *Geterrcode();
  return status == 0 || dbstatus::no_row(status);
}

// Works in two passes. The first derives the nominal codes in memory, the second writes the
// changed pages in one transaction, so a code that cannot be mapped leaves the batch as it was.
bool remap_batch_projects(const char* batch, const char* year, const char* period) {
  std::vector<std::pair<cbbatch_rec, prcb_rec>> pages;
  if (!remap_batch_pages(batch, &pages)) return false;
  char posting_period[8];
  std::snprintf(posting_period, sizeof posting_period, "%-2.2s%-2.2s", year, period);
  std::vector<cbbatch_rec> changed;
  for (auto& [page, allocation] : pages) {
    bool rewrite = false;
    for (int i = 0; i < project_page_lines; ++i) {
      // Only lines with both codes are mapped; the others keep their nominal code.
      if (blank(allocation.projects[i], 20) || blank(allocation.expenses[i], 20)) continue;
      const std::string project = project_text(allocation.projects[i], 21);
      const std::string expense = project_text(allocation.expenses[i], 21);
      char nominal[17] = "";
      // The page's own effective date goes to the check, while year and period are the same for
      // the whole batch.
      if (project_posting_check(project.c_str(), expense.c_str(), nominal, 0, 1, posting_period,
                                project_text(page.effective_date, sizeof page.effective_date).c_str()) < 1 ||
          blank(nominal)) {
        fpopmsg("failed_remap", project.c_str(), expense.c_str(), 0);
        return false;
      }
      // Compared without padding, so a page whose codes come out the same is not rewritten.
      if (trimmed_right(nominal) == project_text(page.codes[i], 17)) continue;
      std::snprintf(page.codes[i], sizeof page.codes[i], "%-16.16s", trimmed_right(nominal).c_str());
      rewrite = true;
    }
    // Copied once per page, after its ten lines, however many of them changed.
    if (rewrite) changed.push_back(page);
  }
  if (changed.empty()) return true;
  // The pages are rewritten together: if the third of five fails, the first two are rolled back
  // with it.
  if (dbi_beginx() < 0) return false;
  for (const cbbatch_rec& page : changed) {
    cbbatch_rec stored{};
    char key[121];
    std::snprintf(key, sizeof key, "%.32s", page.key);
    // Each page is read again just before its rewrite, since cbbatch_rewrite is given no key to
    // find the row by.
    if (!cbbatch_read(&stored, 1, 0, 'D', 1, key) || !cbbatch_rewrite(&page, 0)) {
      dbi_abortx();
      return false;
    }
  }
  return dbi_commitx() >= 0;
}

void project_amount_decimals(int decimals) { project_decimals = decimals; }

// False also when the read itself fails, so an unreadable VAT table shows up as an invalid code.
bool vat_code_exists(const char* code) {
  char key[121];
  std::snprintf(key, sizeof key, "%-3.3s", code);
  cevat_rec row{};
  return FileRead(project_cevat_file, 0, "D", 1, key, 0, &row, 0) != 0;
}

void project_line_show(const char* form, int line, const cbbatch_rec& page, const prcb_rec& allocation) {
  // Lines count from 1 on the screen and from 0 in the rows.
  const int i = line - 1;
  const project_line_texts texts = project_texts_of(page, allocation, i);
  // A line with a nominal code shows its amount even when it is zero; a line with neither stays
  // blank, unlike "0.00" on an unused row.
  char amount[24] = "";
  if (!blank(texts.code) || page.amounts[i] != 0)
    std::snprintf(amount, sizeof amount, "%-15.*f", project_decimals, page.amounts[i]);
  putarray(form, "nlcode", line, texts.code, "nl_amount", line, amount, "vat_code", line, texts.vat_code, "gorv", line,
           texts.gorv, "narrative", line, texts.narrative, "proj_code", line, texts.project, "exp_code", line,
           texts.expense, "proj_desc", line, project_description(texts.project).c_str(), "exp_desc", line,
           expense_description(texts.expense).c_str(), 0);
}

// Gives 0 with the chosen line in *line, or the key that leaves the list (abandon, F3, F6 or F10)
// with *line as it was. Other keys act on the list and draw it again.
int project_lines_choice(int* line, cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation,
                         int page_count) {
  const char* const forms[] = {project_lines_form, "proj_desc", "exp_desc"};
  // Under the VAT registers F4 shows the lines net of their VAT.
  const bool net_key = UsingDA0370() != 0;
  int shown = 0;
  for (;;) {
    const char* form = forms[shown];
    openform(form);
    int used = 0;
    for (int i = 0; i < project_page_lines; ++i)
      if (!blank(page->codes[i], 16) || page->amounts[i] != 0) used = i + 1;
    const int rows = used < project_page_lines ? used + 1 : project_page_lines;
    for (int l = 1; l <= rows; ++l) project_line_show(form, l, *page, *allocation);
    char heading[48];
    // The page number is the last six characters of the key, after batch, reference and payee.
    std::snprintf(heading, sizeof heading, "%s %.6s/%d", fmsg("page_head", 0), page->key + 26, page_count);
    putfield(form, "page_head", heading, 0);
    fkeys(fmsg(net_key ? "project_choice_keys_vat" : "project_choice_keys", 0), 0);
    if (net_key)
      allowkey(fkey::abandon, fkey::f3, fkey::f4, fkey::f5, fkey::f6, fkey::accept, fkey::f10, fkey::f11);
    else
      allowkey(fkey::abandon, fkey::f3, fkey::f5, fkey::f6, fkey::accept, fkey::f10, fkey::f11);
    // The cursor starts on the caller's line, or on the first when that line is not among the rows
    // offered.
    int chosen = *line >= 1 && *line <= rows ? *line : 1;
    const int key = choose(form, "select", 1, rows, &chosen);
    // Must come before closform, as the net amounts are shown on the form that is still open.
    if (key == fkey::f4 && net_key) show_nl_amounts(form, project_decimals, *page, *extension, rows);
    closform(form);
    fkeys(0);
    if (key == fkey::f4) {
      *line = chosen;
      continue;
    }
    if (key == fkey::f11) {
      // F11 goes round the three forms: the lines, the project descriptions, the expense
      // descriptions, then the lines again.
      shown = (shown + 1) % 3;
      continue;
    }
    if (key == fkey::f5) {
      const int i = chosen - 1;
      // After confirmation only the project and expense codes are cleared, and only in memory; the
      // nominal code and the amount stay.
      if (AConfDel(-1, 0, fmsg("line_codes", 0))) {
        std::snprintf(allocation->projects[i], sizeof allocation->projects[i], "%20s", "");
        std::snprintf(allocation->expenses[i], sizeof allocation->expenses[i], "%20s", "");
      }
      continue;
    }
    if (key == fkey::abandon || key == fkey::f3 || key == fkey::f6 || key == fkey::f10) return key;
    *line = chosen;
    return 0;
  }
}

// Each turn of the outer loop edits one line. Abandoning the window leads to the page's list,
// where a chosen line starts the next turn. The key returned is F9 when the line was stored,
// otherwise the one that left the window or the list; *amount_out is set only when a line is
// stored.
int project_detail_entry(char mode, int* line, const char* posting_date, const char* period_key, const char* year,
                         cbbatch_rec* page, cbbatch_xstruct* extension, prcb_rec* allocation, double* amount_out,
                         int page_count) {
  for (;;) {
    const int i = *line - 1;
    project_line_texts texts = project_texts_of(*page, *allocation, i);
    // A line opens in nominal mode when it has a nominal code and no project codes, or when the
    // mode is "N". An empty line therefore starts by asking for a project.
    bool project_mode = mode != 'N' && !(blank(texts.project) && blank(texts.expense) && !blank(texts.code));
    char amount_format[16];
    std::snprintf(amount_format, sizeof amount_format, "N15.%d", project_decimals);
    openform(project_window);
    char heading[32];
    std::snprintf(heading, sizeof heading, "%s %d", fmsg("line_head", 0), *line);
    putfield(project_window, "line_head", heading, 0);
    int start = 1;
    int key = 0;
    for (;;) {
      project_window_show(texts, project_mode);
      using screen_detail::to_arg;
      // The list hands over the texts' own buffers, so what is typed lands in "texts". It is built
      // on every turn because the mode may have changed.
      std::vector<screen_detail::Arg> fields;
      if (project_mode)
        fields = {to_arg("proj_code"), to_arg(texts.project), to_arg("S20"),
                  to_arg("exp_code"),  to_arg(texts.expense), to_arg("S20")};
      else
        fields = {to_arg("glcode"), to_arg(texts.code), to_arg("S16")};
      // The shared fields follow the codes in the order project_fields_of counts them, and the
      // null pointer ends the list.
      fields.insert(fields.end(),
                    {to_arg("amount"), to_arg(texts.amount), to_arg(amount_format), to_arg("vat_code"),
                     to_arg(texts.vat_code), to_arg("U3"), to_arg("gorv"), to_arg(texts.gorv), to_arg("U1"),
                     to_arg("narrative"), to_arg(texts.narrative), to_arg("S20"), to_arg(nullptr)});
      fkeys(fmsg("project_keys", 0), 0);
      setkeys(fkey::abandon, 1, fkey::lookup, 1, fkey::f3, 1, fkey::f5, 1, fkey::f6, 1, fkey::accept, 1, fkey::f10, 1,
              0);
      getfield_list(project_window, start, 1, fields);
      key = *Getgotkey();
      if (key == fkey::lookup) {
        project_field_browse(&texts, project_mode, page->kind[0] == 'P' ? 'P' : 'R');
        // After a browse the cursor returns to the field it came from, or to the first when there
        // is no field number.
        start = *Getfieldnum() > 0 ? *Getfieldnum() : 1;
        continue;
      }
      // Other keys leave with the edits dropped, since "texts" is a copy that only an accepted
      // line writes back.
      if (key != fkey::accept) break;
      const bool was_project = project_mode;
      // The check may switch the mode as well as name a field, so the mode before it is kept for
      // comparison. The field returned already counts in the new mode.
      start = project_line_check(&texts, &project_mode, posting_date, period_key, year);
      if (start == 0) {
        *amount_out = project_line_store(texts, project_mode, i, page, allocation);
        break;
      }
      // Both project codes cleared: the line takes a nominal code directly.
      if (was_project != project_mode) {
        closform(project_window);
        openform(project_window);
      }
    }
    fkeys(0);
    closform(project_window);
    if (key != fkey::abandon) return key;
    const int chosen = project_lines_choice(line, page, extension, allocation, page_count);
    if (chosen != 0) return chosen;
  }
}

bool write_project_posting(std::FILE* file, int line, const prcb_rec& allocation,
                           const project_posting_source& source) {
  const int i = line - 1;
  // A line without codes has no project posting. That is a success, so the caller can run through
  // all ten lines.
  if (blank(allocation.projects[i], 20) && blank(allocation.expenses[i], 20)) return true;
  const cbbatch_rec& document = *source.document;
  project_posting_rec posting{};
  std::snprintf(posting.project, sizeof posting.project, "%-20.20s", allocation.projects[i]);
  std::snprintf(posting.expense_code, sizeof posting.expense_code, "%-20.20s", allocation.expenses[i]);
  std::snprintf(posting.period, sizeof posting.period, "%-2.2s%-2.2s", source.year, source.period);
  std::snprintf(posting.document_reference, sizeof posting.document_reference, "%-10.10s", source.group);
  std::snprintf(posting.nominal_code, sizeof posting.nominal_code, "%-16.16s", source.nominal_code);
  std::snprintf(posting.reference1, sizeof posting.reference1, "%-10.10s", source.reference);
  // Reference and payee sit inside the key without terminators, at 8 for 10 characters and at 18
  // for 8, so each is cut out by length.
  std::snprintf(posting.reference2, sizeof posting.reference2, "%-10.10s", std::string(document.key + 8, 10).c_str());
  std::snprintf(posting.reference3, sizeof posting.reference3, "%-10.10s", std::string(document.key + 18, 8).c_str());
  std::snprintf(posting.description, sizeof posting.description, "%-40.40s",
                field_text(document.name, sizeof document.name).c_str());
  std::snprintf(posting.reference, sizeof posting.reference, "%-20.20s", source.narrative);
  std::snprintf(posting.source_ledger, sizeof posting.source_ledger, "CB");
  for (int a = 0; a < 3; ++a)
    std::snprintf(posting.analysis[a], sizeof posting.analysis[a], "%-10.10s", document.analysis[a]);
  std::snprintf(posting.date, sizeof posting.date, "%-8.8s", document.date);
  // Taken over as given: any sign the posting needs must already be in the source's amount.
  posting.value = source.amount;
  // Under DA0589 the line names its kind of batch; the document's texts
  // stay blank.
  if (UsingProject("DA0589"))
    std::snprintf(posting.document_kind, sizeof posting.document_kind, "%s", source.mode == 'P' ? "PMT" : "REC");
  return write_cbe_line(file, &posting) >= 0;
}

// Leaving the choice or a browse without picking keeps the code that was there.
void line_code_browse(char* code, std::size_t size) {
  allowkey(fkey::abandon, fkey::lookup, fkey::f3);
  const int choice = poplist("1", fmsg("f2_nlcode", 0), fmsg("f3_short", 0), nullptr);
  nl_coding* coding = NLCodingContext(0);
  if (choice == fkey::lookup) {
    // Room for the whole row the browse fills; the nominal code is its first 16 characters.
    std::vector<char> master(1192);
    if (posting_code_browse_nl(coding->master_handle, master.data(), 0, "D", "D", "S", "") == 1)
      std::snprintf(code, size, "%.16s", master.data());
  } else if (choice == fkey::f3) {
    short_code_browse(coding->posting_code_handle, code);
  }
}

namespace {
// Provided to the nominal ledger: the project window of a cash-book line; the
// decimals of the project window's amounts.
[[maybe_unused]] const bool project_detail_entry_provided_to_nominal =
    nominal_upper_calls().project_detail_entry.provide(project_detail_entry) &&
    nominal_upper_calls().project_amount_decimals.provide(project_amount_decimals);
}  // namespace
