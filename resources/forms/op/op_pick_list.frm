# The picking-list program: the action menu, the choice of one order, the
# batch of orders and the progress window.
form main
  text  4 10 "Create, Delete or Reprint picking lists (C/D/R)"
  field action 4 62 1
end
form individual
  text  5  2 "Sales order"
  field sales_order 5 16 10
  text  5 30 "Status"
  field status 5 38 40
  text  6  2 "Alpha code"
  field alpha_code 6 16 8
  text  6 30 "Customer"
  field customer 6 40 8
  text  6 52 "Held"
  field held 6 58 1
  text  7  2 "Address"
  array address 7 16 33 5
  text 12  2 "Postcode"
  field postcode 12 16 20
  text  7 52 "Entered"
  field date_entered 7 62 8
  text  8 52 "Received"
  field date_received 8 62 8
  text  9 52 "Required"
  field date_required 9 62 8
  text  10 52 "Cust order"
  field customer_order 10 62 17
  text 13  2 "Territory"
  field territory 13 16 6
  text 13 26 "Class"
  field ind_class 13 33 6
  text 13 42 "Region"
  field region 13 50 6
  field back_pick_label 14 60 12
  text 15  2 "Warehouse/product"
  array wh_prod 16 2 30 8
end
form orders
  text  2 10 "Orders to pick"
  array order_no 3 10 10 20
  array order_error 3 25 40 20
end
form tickover
  text 10 20 "Picking"
  field action 10 30 30
  text 12 20 "Order"
  field sales_order 12 30 10
  text 13 20 "Product"
  field component 13 30 20
end
form spool_tickover
  field action 10 20 40
  text 12 20 "Documents"
  field records_spooled 12 32 10
end
form delete_options
  text  8 10 "Give the batch allocations back to stock (Y/N)"
  field unallocate 8 58 1
end
form delete_tickover
  text 10 20 "Deleting list"
  field picking_list 10 36 6
  text 12 20 "Product"
  field component 12 36 20
end
form list_key
  text  8 10 "Picking list number"
  field list_no 8 32 6
end
form print_options
  text  6 10 "Print the list (N/D/S)"
  field print_list 6 50 1
  text  7 10 "Separate the list by order (Y/N)"
  field sep_by_order 7 50 1
  text  8 10 "Print despatch notes (Y/N)"
  field print_despatch 8 50 1
  text  9 10 "Despatch note sequence"
  field sequence 9 50 1
  text 10 10 "Print service lines (Y/N)"
  field services 10 50 1
  text 11 10 "Pick zone order ( /Z/C/O)"
  field zone 11 50 1
end
form analysis_sequence
  text  8 10 "Order of the analysis codes (1-3, 0 not used)"
  field tran_code1_prompt 10 10 20
  field index1 10 32 1
  field tran_code2_prompt 11 10 20
  field index2 11 32 1
  field tran_code3_prompt 12 10 20
  field index3 12 32 1
end
form auto_options
  text  6 10 "Separate by warehouse (Y/N)"
  field separate_wh 6 50 1
  text  7 10 "Print service lines (Y/N)"
  field services 7 50 1
  text  8 10 "Print the list (D/S)"
  field print_list 8 50 1
  text  9 10 "Print despatch notes (Y/N)"
  field print_despatch 9 50 1
  field service_prompt 10 10 38
  field include_services 10 50 1
  field batch_prompt 11 10 38
  field show_batches 11 50 1
end
