# The picking-list program: the action menu, the create options and ranges,
# the choice of one order with its lines, the batch of orders and the
# progress window.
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
  field back_pick_label 14 69 12
  text 15  2 "Product"
  text 15 19 "Unit"
  text 15 24 "Description"
  text 15 37 "Ordered"
  text 15 46 "Desp'd"
  text 15 55 "Outst."
  text 15 64 "Pick"
  array wh_prod 16 2 16 8
  array units 16 19 4 8
  array description 16 24 12 8
  array qty_ord 16 37 8 8
  array qty_des 16 46 8 8
  array qty_os 16 55 8 8
  array qty_pick 16 64 8 8
  array bo_qty_pick 16 73 8 8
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
form create
  text  4  5 "Create by range, batch or individual order (r/b/i)"
  field all_or_selected 4 64 1
  text  6  5 "Separate warehouses on the list (Y/N)"
  field separate_wh 6 64 1
  text  7  5 "Include service lines (y/n)"
  field include_services 7 64 1
  field batch_prompt 8 5 50
  field show_batches 8 64 1
  field include_backs_prompt 9 5 50
  field include_backs 9 64 1 init "N"
  field req_type_msg 10 5 50
  field req_type 10 64 1
  field req_type_opts_msg 11 5 50
end
form create_ranges
  text  3  2 "Order number"
  field start_order 3 30 10
  text  3 52 "to"
  field end_order 3 55 10
  text  4  2 "Date required"
  field start_date 4 30 8
  text  4 52 "to"
  field end_date 4 55 8
  text  5  2 "Warehouse"
  field start_warehouse 5 30 2
  text  5 52 "to"
  field end_warehouse 5 55 2
  text  6  2 "Product"
  field start_assembly 6 30 20
  text  6 52 "to"
  field end_assembly 6 55 20
  field tran_code1_prompt 7 2 26
  field start_analysis1 7 30 10
  text  7 52 "to"
  field end_analysis1 7 55 10
  field tran_code2_prompt 8 2 26
  field start_analysis2 8 30 10
  text  8 52 "to"
  field end_analysis2 8 55 10
  field tran_code3_prompt 9 2 26
  field start_analysis3 9 30 10
  text  9 52 "to"
  field end_analysis3 9 55 10
  text 10  2 "Customer order"
  field start_customer_order 10 30 20
  text 10 52 "to"
  field end_customer_order 10 55 20
  text 11  2 "Alpha code"
  field start_order_alpha 11 30 8
  text 11 52 "to"
  field end_order_alpha 11 55 8
  text 12  2 "Customer"
  field start_customer 12 30 8
  text 12 52 "to"
  field end_customer 12 55 8
  text 13  2 "Territory"
  field start_territory 13 30 6
  text 13 52 "to"
  field end_territory 13 55 6
  text 14  2 "Industrial class"
  field start_indclass 14 30 6
  text 14 52 "to"
  field end_indclass 14 55 6
  text 15  2 "Region"
  field start_region 15 30 6
  text 15 52 "to"
  field end_region 15 55 6
  text 16  2 "Delivery method"
  field delivery_method_st 16 30 10
  text 16 52 "to"
  field delivery_method_end 16 55 10
  field product_group_msg 17 2 26
  field start_prod_group 17 30 10
  field dash 17 52 2
  field end_prod_group 17 55 10
  field location_msg 18 2 26
  field start_location 18 30 10
  field end_location 18 55 10
  field carrier_rnge_prpt 19 2 26
  field carrier_range_from 19 30 3
  field carrier_range_to 19 55 3
  field del_rnge_prpt 20 2 26
  field del_range_from 20 30 3
  field del_range_to 20 55 3
  field batch_rnge_prpt 21 2 26
  field batch_range_from 21 30 8
  field batch_range_to 21 55 8
  field load_rnge_prpt 22 2 26
  field load_range_from 22 30 8
  field load_range_to 22 55 8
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
