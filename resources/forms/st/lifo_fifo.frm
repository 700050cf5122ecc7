# The stock lock: the date stock work was locked.
form stock_locked
  text  5 3 "Stock locked since"
  field date 5 24 8
end

# Serial numbers typed for a receipt, and a range of them.
form serial_numbers
  text  2 3 "Serial numbers"
  text  3 3 "Warehouse"
  field warehouse 3 14 2
  text  3 18 "Product"
  field product 3 27 20
  text  3 49 "Quantity"
  field quantity 3 59 6
  array serial_number 5 3 20 16
  array error 5 26 20 16
end

form serial_number_range
  text  8 10 "Letter"
  field alpha 8 20 1
  text  8 24 "Digit"
  field numeric 8 32 1
  text  10 10 "Format"
  field serial_format 10 30 20
  text  11 10 "First number"
  text  12 10 "Last number"
  array serial_number 11 30 20 2
  text  13 10 "Quantity"
  field quantity 13 30 2
end

# A pallet of a receipt, and the number of automatic pallets.
form pallet_quantity
  text  6 5 "Lot"
  field lot_number 6 20 10
  text  7 5 "Warehouse"
  field warehouse 7 20 2
  text  7 25 "Product"
  field product 7 34 20
  text  8 5 "To receive"
  field to_receive 8 20 20
  text  9 5 "On pallets"
  field received 9 20 20
  text  9 42 "Unit"
  field stocking_unit 9 48 6
  text  11 5 "Pallet number"
  field pallet_number 11 20 20
  text  12 5 "Quantity"
  field quantity 12 20 20
end

form number_of_pallets
  text  15 5 "Warehouse"
  field warehouse 15 20 2
  text  15 25 "Product"
  field product 15 34 20
  text  16 5 "Quantity"
  field quantity 16 20 20
  field unit 16 42 6
  text  18 5 "Pallets"
  field number_of_pallets 18 20 20
end

# The bins of an allocation or issue: the operator chooses the quantity
# to take from each.
form browse_wh_stock_bins
  text   2 2 "Warehouse"
  field  warehouse 2 12 2
  text   2 16 "Product"
  field  product 2 24 20
  field  stdesc 3 24 30
  text   4 2 "Required"
  field  required 4 11 10
  text   4 24 "Chosen"
  field  selqty 4 31 10
  text   4 45 "Still to choose"
  field  diff 4 61 10
  text   6 2 "Bin"
  text   6 15 "Description"
  text   6 36 "Zone"
  text   6 43 "Prio"
  text   6 52 "Available"
  text   6 67 "Chosen"
  array  key 7 2 12 10
  array  desc 7 15 20 10
  array  zone 7 36 6 10
  array  priority 7 43 4 10
  array  qty 7 48 12 10
  array  selected 7 61 12 10
  text   18 2 "F9 Take from the bin  F8 Give back  F4 Finish  F5 Abandon"
end
# The queue records chosen for an issue, allocation or receipt.
form batch_select
  text   1 60 "Batch selection"
  text   1 2 "Warehouse"
  field  warehouse 1 12 2
  text   1 16 "Product"
  field  product 1 24 20
  field  description 2 24 30
  field  long_description 3 24 40
  text   4 2 "Still to issue"
  field  required_quantity 4 18 20
  text   6 2 "Batch      Lot        Bin        Expiry   I      Quantity       Cost Status"
  array  batch 7 2 10 10
  array  lotno 7 13 10 10
  array  bin 7 24 10 10
  array  expiry_date 7 35 8 10
  array  inspected 7 44 1 10
  array  quantity 7 46 14 10
  array  cost 7 61 10 10
  array  status 7 72 8 10
  text   18 2 "Total"
  field  total_quantity 18 46 14
  field  total_value 18 61 10
end
# A search by batch or serial number.
form browse_search
  field  prompt 5 3 20
  field  code 5 24 20
end
# A search by lot and pallet.
form pallet_search
  text   5 3 "Lot"
  field  lot_number 5 12 10
  text   6 3 "Pallet"
  field  pallet_number 6 12 20
end
# The queue records chosen for an order line's allocation.
form allocate_batches
  text   1 60 "Batch allocation"
  text   1 2 "Warehouse"
  field  warehouse 1 12 2
  text   1 16 "Product"
  field  product 1 24 20
  field  description 2 24 30
  field  long_description 3 24 40
  field  order_type 4 2 12
  field  order_number 4 15 10
  field  order_line 4 26 4
  text   4 32 "Quantity"
  field  required_quantity 4 41 20
  field  select_msg 5 2 40
  text   6 2 "Batch      Lot        Bin        Expiry   I      Quantity       Cost Status"
  array  batch 7 2 10 10
  array  lotno 7 13 10 10
  array  bin 7 24 10 10
  array  expiry_date 7 35 8 10
  array  inspected 7 44 1 10
  array  quantity 7 46 14 10
  array  cost 7 61 10 10
  array  status 7 72 8 10
  text   18 2 "Total"
  field  total_quantity 18 46 14
  field  total_value 18 61 10
end
# The allocation rows an order line gives back.
form deallocate_batches
  text   1 60 "Giving back"
  text   1 2 "Warehouse"
  field  warehouse 1 12 2
  text   1 16 "Product"
  field  product 1 24 20
  field  description 2 24 30
  field  long_description 3 24 40
  field  order_type 4 2 12
  field  order_number 4 15 10
  field  order_line 4 26 4
  text   4 32 "Quantity"
  field  required_quantity 4 41 20
  text   6 2 "Batch      Lot        Bin        Expiry   I      Quantity Allocation"
  array  batch 7 2 10 10
  array  lotno 7 13 10 10
  array  bin 7 24 10 10
  array  expiry_date 7 35 8 10
  array  inspected 7 44 1 10
  array  quantity 7 46 14 10
  array  allocation 7 61 15 10
  text   18 2 "Total"
  field  total_quantity 18 46 14
  field  total_value 18 61 10
end
# The attributes and inspection of a receipt's queue record.
form batch_inspection
  text   1 55 "Batch inspection"
  text   2 2 "Warehouse"
  field  warehouse 2 14 2
  text   2 18 "Product"
  field  product 2 26 20
  text   3 2 "Batch"
  field  batch_number 3 14 10
  field  serial_number 3 30 40
  text   5 2 "Lot"
  field  lot_number 5 20 10
  text   6 2 "Bin"
  field  bin 6 20 10
  field  bin_text 6 32 20
  text   7 2 "Expires"
  field  expires 7 20 8
  text   8 2 "Sell by"
  field  sell_by 8 20 8
  text   9 2 "Best before"
  field  best_before 9 20 8
  field  status_code_prompt 10 2 16
  field  status_code 10 20 10
  field  held_stock_prompt 11 2 16
  field  held_stock 11 20 1 init "N"
  field  held_rsn_prompt 12 2 16
  field  held_rsn_code 12 20 10
  text   14 2 "Passed"
  field  passed 14 20 1
  text   15 2 "Inspector"
  field  inspector 15 20 4
  text   16 2 "Inspected on"
  field  date 16 20 8
  text   17 2 "Certificate"
  field  certificate 17 20 20
  field  sample_plan_prompt 19 2 16
  field  sample_plan 19 20 21
  field  sample_perc_prompt 20 2 16
  field  sample_percent 20 20 6
  field  sample_qty_prompt 21 2 16
  field  sample_quantity 21 20 20
end
