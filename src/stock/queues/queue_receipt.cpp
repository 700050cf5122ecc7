// Receipts into the cost queues.
#include "src/stock/queues/queue_receipt.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/core/storage/dbi.h"
#include "platform/core/output/messages.h"
#include "platform/core/values/numbers.h"
#include "platform/globals/status.h"
#include "platform/screen/keyboard.h"
#include "src/audit/outbound_publish.h"
#include "src/common/general_text.h"
#include "src/cyclor/rows/order_header.h"
#include "src/datafile/settings/combined_switches.h"
#include "src/datafile/extensions/extension.h"
#include "src/datafile/access/document_failure.h"
#include "src/datafile/access/row_access.h"
#include "src/datafile/settings/syskeys.h"
#include "src/datafile/settings/using_da.h"
#include "src/datafile/extensions/xstruct_customer_stock.h"
#include "src/stock/customer_project.h"
#include "src/stock/history/stock_history.h"
#include "src/stock/postings/movement_posting.h"
#include "src/stock/postings/project_lists.h"
#include "src/stock/postings/variance_rows.h"
#include "src/stock/queues/queue_consistency.h"
#include "src/stock/queues/queue_records.h"
#include "src/stock/queues/receipts/receipt_attributes.h"
#include "src/stock/queues/receipts/receipt_steps.h"
#include "src/stock/queues/stock_questions.h"
#include "src/stock/rows/status_code_tables.h"
#include "src/stock/rows/stock_table.h"
#include "src/stock/rows/warehouse_currency.h"
#include "src/stock/stock_app.h"
#include "src/stock/stock_settings.h"
#include "src/stock/traced/batch_return.h"
#include "src/stock/traced/lot_choice.h"
#include "src/stock/traced/lot_details.h"
#include "src/stock/traced/lot_maintenance.h"
#include "src/stock/traced/pallet_entry.h"
#include "src/stock/traced/pallet_work_file.h"
#include "src/stock/traced/serial_receipt.h"
#include "src/stock/updates/pending_stock_updates.h"

namespace {

constexpr const char* kQueueReceiptLetters = "FGJKNPRTV";

template <std::size_t N>
void queue_receipt_put_text(char (&field)[N], const char* value) {
  std::snprintf(field, N, "%-*.*s", static_cast<int>(N - 1), static_cast<int>(N - 1), value ? value : "");
}

// Copies a field of the new record back into a caller's buffer of the
// field's width and its terminator.
void hand_back(char* buffer, const char* field, int width) {
  if (buffer) std::snprintf(buffer, static_cast<std::size_t>(width) + 1, "%.*s", width, field);
}

struct MovementCosts {
  double value[4];
  static MovementCosts current() {
    return {{stock_settings.move_value, stock_settings.move_labour, stock_settings.move_overhead,
             stock_settings.move_outwork}};
  }
  void put() const {
    stock_settings.move_value = value[0];
    stock_settings.move_labour = value[1];
    stock_settings.move_overhead = value[2];
    stock_settings.move_outwork = value[3];
  }
};

// The movement costs after a receipt that returned into batches: none when
// nothing came in; rounded for K and R; per unit received for V.
void ReturnMovementCosts(char letter, double received) {
  MovementCosts m = MovementCosts::current();
  for (double& value : m.value) {
    if (received == 0) value = 0;
    else if (letter == 'V') value = vemoround(value / received, stock_settings.value_dec, 0);
    else value = vemoround(value, stock_settings.value_dec, 0);
  }
  m.put();
}

// Lot information is kept for the product: DA0405, cost queues,
// "STLOTINFO" "YES" and batch traceability.
bool LotsKept(const stock_rec* stock) {
  static const bool lot_info = SysKeyYes("STLOTINFO", "10") != 0;
  const bool queues = stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F';
  return UsingDA0405() && queues && lot_info && stock->batch_flag[0] != 'N';
}

// The receipts that ask their lot: purchase receipts (G of "po") and
// works-order receipts and component returns (F, K of "bm").
bool LotEntryApplies(const stock_rec* stock, char letter, const char* module) {
  const bool kind = (ModuleIs(module, "po") && letter == 'G') || (ModuleIs(module, "bm") && (letter == 'F' || letter == 'K'));
  return kind && LotsKept(stock);
}

double refused() {
  MovementCosts{{0, 0, 0, 0}}.put();
  return 0;
}

// The project a receipt is posted to: with DA0432, for module "op", the
// project of the customer of the order the reference names (none when there
// is no such order). False when the order table could not be read.
bool receipt_project(const char* module, const char* reference, std::string* project) {
  project->clear();
  if (!UsingDA0432() || !ModuleIs(module, "op")) return true;
  ophead_rec header{};
  char key[121];
  std::snprintf(key, sizeof key, "%-10.10s", reference ? reference : "");
  if (!FileRead(ophead_file, 1, "D", 1, key, 0, &header, 0)) return !read_failed(file_status(0));
  *project = CustomerProjectCode(std::string(header.customer, strnlen(header.customer, sizeof header.customer)).c_str());
  return true;
}

}  // namespace

double QueueReceipt(const char* letter, const char* module, int stock_handle, stock_rec* stock, double quantity,
                    const char* date, const char* source, const char* reference, const char* history_type,
                    const char* narrative, char* bin, char* lot_no, char* expiry_date, char* inspected,
                    char* inspector, char* inspection_date, const char* po_line_key, void* po_line,
                    void* stock_extension, char* certificate, const char* best_before, const char* sell_by,
                    const char* serial_no, const char* time_text, int* abort_flag, const char* project,
                    const char* transfer_batch) {
  const bool transaction = MasterOrDA0651() != 0;
  double received = 0;
  {
    StockAppScope scope;
    const int put_off_before = StockQuestionsPutOff();
    const char* movement_module = ModuleIs(module, "ou") && OutboundInstalled() ? "st" : (module ? module : "");
    if (transaction && abort_flag) *abort_flag = 0;
    if (UsingDA0398() && (ModuleIs(movement_module, "po") || ModuleIs(movement_module, "bm"))) {
      const WarehouseCurrency currency = WarehouseCurrencyDiffers(stock);
      if (currency == WarehouseCurrency::other) ReceiptShow("curr_differs");
      if (currency != WarehouseCurrency::base) return refused();
    }
    const char l = letter ? letter[0] : '\0';
    if (l == '\0' || !std::strchr(kQueueReceiptLetters, l)) {
      ReceiptShow("bad_movement_type");
      return refused();
    }
    const bool transfer = l == 'T' || l == 'N';
    const bool serial = stock->serial_flag[0] == 'S';
    const std::string key_text = StockKeyText(stock);
    if (transfer && serial && blank_text(serial_no, 20)) {
      ReceiptShow("bad_serial_number");
      return refused();
    }
    if (quantity <= 0) {
      if (quantity < 0) ReceiptShow("bad_queue_qty", key_text.c_str());
      return refused();
    }
    if (StatusCodesApply(stock) && (StatusCodeTable() < 0 || StatusAuditTable() < 0 || HeldAuditTable() < 0))
      return refused();

    // The new record with the receipt's attributes.
    receipt_handover& handover = ReceiptHandover();
    if (!transfer) handover.extension = queue_xstruct{};
    stque_rec record{};
    static const bool transfers_keep_batches = SysKeyYes("STBATCHTRN", "10") != 0;
    const bool transfer_batch_kept = transfer && transfers_keep_batches && !blank_text(transfer_batch, 10);
    queue_receipt_put_text(record.batch, transfer_batch_kept ? transfer_batch : reference);
    queue_receipt_put_text(record.date_received, date);
    queue_receipt_put_text(record.bin, bin);
    queue_receipt_put_text(record.lot_no, lot_no);
    queue_receipt_put_text(record.expiry_date, expiry_date);
    std::snprintf(record.inspected, sizeof record.inspected, "%.1s", inspected ? inspected : "");
    std::snprintf(record.inspector, sizeof record.inspector, "%-4.4s", inspector ? inspector : "");
    queue_receipt_put_text(record.inspection_date, inspection_date);
    queue_receipt_put_text(record.source, source);
    queue_receipt_put_text(record.certificate, certificate);
    std::snprintf(record.sell_by, sizeof record.sell_by, "%-8.8s", sell_by ? sell_by : "");
    std::snprintf(record.best_before, sizeof record.best_before, "%-8.8s", best_before ? best_before : "");
    const int decimals = StockQtyDecimals(stock);
    quantity = vemoround(quantity, decimals, 0);
    record.qty_remaining = quantity;
    const MovementCosts costs = MovementCosts::current();
    record.unit_cost = vemoround(costs.value[0] / quantity, stock_settings.value_dec, 0);
    record.unit_labour = vemoround(costs.value[1] / quantity, stock_settings.value_dec, 0);
    record.unit_overhead = vemoround(costs.value[2] / quantity, stock_settings.value_dec, 0);
    record.unit_outwork = vemoround(costs.value[3] / quantity, stock_settings.value_dec, 0);
    std::snprintf(record.queue_key, sizeof record.queue_key, "%-22.22s%-6.6s", reinterpret_cast<const char*>(stock),
                  "");
    std::snprintf(record.product, sizeof record.product + sizeof record.serial_no, "%-20.20s%-20.20s",
                  stock->product, serial_no ? serial_no : "");

    // An order that cannot be read is no order without a project: nothing
    // is received, and the document it belongs to cannot stand.
    std::string project_code;
    if (!receipt_project(movement_module, reference, &project_code)) {
      const std::string why = dbi_error_text();
      dbi_failx(fmsg("rows_not_read", why.c_str(), 0));
      if (abort_flag) *abort_flag = 1;
      ReceiptShow("rows_not_read", why.c_str());
      return refused();
    }
    const bool elements = ReceiptProjectElements(movement_module, l);
    const ProjectListsScope lists(elements);

    // Goods that come back go into the batches they were issued from first;
    // what cannot is received as a new record, except components (K).
    const bool queues = stock_settings.queue_method == 'L' || stock_settings.queue_method == 'F';
    const bool batch_return = BatchReturnApplies(l, movement_module, stock);
    double returned = 0;
    if (batch_return) {
      char return_reference[15];
      std::snprintf(return_reference, sizeof return_reference, "%-14.14s", reference ? reference : "");
      returned = BatchReturnOfReceipt(letter, movement_module, narrative, time_text, date, history_type, &record,
                                      stock, stock_handle, return_reference, source, quantity, decimals, abort_flag,
                                      stock_extension);
      if (transaction && abort_flag && *abort_flag) {
        dbi_abortx();
        return refused();
      }
      record.qty_remaining = vemoround(quantity - returned, decimals, 0);
    }
    bool receive_new = !batch_return || (record.qty_remaining > 0 && l != 'K');

    // The lot of a purchase or works-order receipt: leaving the choice
    // abandons the receipt, and a purchase line's variance row then holds
    // nothing received.
    if (receive_new && LotEntryApplies(stock, l, movement_module) && StockOperatorPresent()) {
      char chosen[11];
      if (!ChooseLot(std::string(reinterpret_cast<const char*>(stock), kStockKeyLength).c_str(), record.lot_no,
                     chosen)) {
        if (ModuleIs(movement_module, "po") && UsingDA0403Or0533Or0534())
          ScaleLastReceipt(stock_settings.order_ref, stock_settings.line_ref, 0, quantity);
        return refused();
      }
      queue_receipt_put_text(record.lot_no, chosen);
      LotDetailMaintenance(stock, "0", record.lot_no);
    }

    // The operator splits the quantity into pallets; leaving with none
    // entered makes the whole quantity one record without a pallet. Without
    // the pallet work table nothing is received.
    const bool takes_pallets = queues && ReceiptTakesPallets(stock, l, movement_module);
    double on_pallets = 0;
    if (receive_new && takes_pallets && StockOperatorPresent()) {
      const bool component_return = l == 'K' && ModuleIs(movement_module, "bm");
      on_pallets = PalletEntry(record.qty_remaining, record.lot_no, stock, decimals, component_return);
      if (on_pallets < 0) receive_new = false;
      else if (on_pallets > 0) record.qty_remaining = on_pallets;
    }

    // Into the queue, one record per serial number or per pallet, or straight
    // into stock where there are no queues.
    const bool serial_units = queues && serial && !transfer;
    if (receive_new && serial_units) {
      std::snprintf(record.serial_no, sizeof record.serial_no, "%-20.20s", "");
      const bool outbound = ModuleIs(module, "ou") && OutboundInstalled();
      if (PrepareReceiptRecord(letter, movement_module, stock, &record, po_line_key, po_line, stock_extension))
        received = SerialReceipt(movement_module, letter, stock, &record, date, reference, history_type, narrative,
                                 !StockOperatorPresent(), time_text, decimals, project,
                                 blank_text(serial_no, 20) ? nullptr : serial_no, outbound);
    } else if (receive_new && queues) {
      if (PrepareReceiptRecord(letter, movement_module, stock, &record, po_line_key, po_line, stock_extension)) {
        if (on_pallets > 0)
          received = PalletReceipt(movement_module, letter, -1, stock, &record, date, time_text, reference,
                                   history_type, narrative, decimals, project);
        else if (WriteQueueRecord(movement_module, letter, -1, stock, &record, date, time_text, decimals, project))
          received = record.qty_remaining;
      }
      if (received > 0 && l == 'T' && LotsKept(stock) && !blank_text(record.lot_no, 10))
        CopyLotDetail(handover.source_stock_key, stock, record.lot_no);
    } else if (receive_new) {
      std::snprintf(record.inspected, sizeof record.inspected, "Y");
      received = record.qty_remaining;
    }
    if (takes_pallets) PalletWorkFile(pallet_file::remove, 0);
    // A question was put off: the receipt stops here, told nothing; its
    // owner rolls back what it wrote and runs it again once it is answered.
    if (StockQuestionsPutOff() != put_off_before) return refused();
    // Standard costing keeps the stock row's costs: the history shows them.
    // Serial and pallet receipts wrote a history row per record.
    const bool standard = stock_settings.cost_mode == 2 && !serial_units;
    double differences[4] = {0, 0, 0, 0};
    if (received > 0 && !serial_units) {
      if (on_pallets <= 0) {
        const stque_rec shown = HistoryCosts(record, stock);
        WriteStockHistory(std::string(reinterpret_cast<const char*>(stock), kStockKeyLength).c_str(), date,
                          reference, history_type, narrative, received, &shown, letter, stock, time_text,
                          handover.extension.pallet_number, project);
      }
      if (standard) {
        const double units[4] = {record.unit_cost, record.unit_labour, record.unit_overhead, record.unit_outwork};
        for (int i = 0; i < 4; ++i) differences[i] = costs.value[i] - units[i] * received;
      }
    }

    // The stock row, and the movement costs of what came in.
    costs.put();
    const bool held = handover.extension.stock_held_flag[0] == 'y';
    bool stock_updated = true;
    if (received > 0) {
      if (elements) {
        stquepr_rec layer{};
        if (l == 'F') std::snprintf(layer.project, sizeof layer.project, "%.21s", stock_settings.receiving_project);
        AddMovementToLists(&layer, &stock_settings);
      }
      stock_updated = ReceiptStockUpdate(letter, stock_handle, stock, received, record.inspected[0] == 'Y',
                                         movement_module, held, &record, record.lot_no, abort_flag, stock_extension,
                                         date) >= 0;
    } else if (transaction) {
      // Nothing came in: the row is read again as a receipt reads it, with
      // its lock unless its changes wait in the pending list.
      char key[121];
      std::snprintf(key, sizeof key, "%-22.22s", reinterpret_cast<const char*>(stock));
      const int lock = StockUpdatesDeferred(movement_module) ? lockflag::none : lockflag::lock;
      if (ARead(stock_handle, readmode::exact, key, 1, lock, stock, sizeof *stock) < 0 && abort_flag)
        *abort_flag = 1;
    }
    if (standard) {
      MovementCosts moved = MovementCosts::current();
      for (int i = 0; i < 4; ++i) moved.value[i] += differences[i];
      moved.put();
    }
    if (transaction && abort_flag && *abort_flag) {
      dbi_abortx();
      return refused();
    }
    // Goods in the queue that the stock row does not count: the receipt
    // fails, and so does the transaction it is part of.
    if (!stock_updated) {
      const std::string why = dbi_error_text();
      dbi_failx(fmsg("stock_not_updated", key_text.c_str(), why.c_str(), 0));
      if (abort_flag) *abort_flag = 1;
      if (!transaction) ReceiptShow("stock_not_updated", key_text.c_str(), why.c_str());
      return refused();
    }
    if (batch_return) {
      received = vemoround(received + returned, decimals, 0);
      ReturnMovementCosts(l, received);
    }

    hand_back(bin, record.bin, 10);
    hand_back(lot_no, record.lot_no, 10);
    hand_back(inspected, record.inspected, 1);
    hand_back(inspector, record.inspector, 4);
    hand_back(inspection_date, record.inspection_date, 8);
    hand_back(expiry_date, record.expiry_date, 8);
    hand_back(certificate, record.certificate, 20);
    fkeys(0);
    if (vemoround(received, decimals, 0) < quantity) {
      if (!transaction) StockShortfall("receipt_reduced", "received_only", stock, received, quantity, decimals);
      if (ModuleIs(movement_module, "po") && UsingDA0403Or0533Or0534())
        ScaleLastReceipt(stock_settings.order_ref, stock_settings.line_ref, received, quantity);
    }
    if (vemoround(received, 9, 0) != 0) {
      // A return given its order line's key (for the batch return, and for
      // the line figures of the history) posts under the order number.
      char order_reference[11];
      std::snprintf(order_reference, sizeof order_reference, "%-10.10s", reference ? reference : "");
      const bool order_return = batch_return && (l == 'R' || l == 'V');
      PostStockMovement(letter, movement_module, stock, order_return ? order_reference : reference, narrative, date,
                        0, &stock_settings, project_code.c_str(), 0);
    }
    if (standard && l == 'T') costs.put();
  }
  CheckQueueConsistency(stock->warehouse, letter);
  return received;
}
