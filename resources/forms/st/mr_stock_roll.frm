# The online stock roll: the product's stock header, the roll options and
# the pages of its entries with the running balance.
form main
  text  3 1 "                                                                                "
  text  4 1 "                                                                                "
  text  5 1 "                                                                                "
  text  6 1 "                                                                                "
  text  7 1 "                                                                                "
  text  3 1 "Warehouse"
  field warehouse 3 11 2
  text  3 15 "Product"
  field product 3 23 20
  field description 3 45 35
  text  4 1 "Alpha"
  field alpha_code 4 11 10
  text  4 23 "Bin"
  field bin_location 4 27 10
  text  4 39 "Units"
  field units 4 45 6
  field bulk_issue 4 53 10
  text  4 65 "MRP safety"
  field mrp_safety_level 4 77 1
  text  5 1 "On hand"
  field on_hand 5 9 11
  text  5 21 "Alloc"
  field allocated 5 27 11
  text  5 39 "Due in"
  field due_in 5 46 11
  text  5 58 "Uninsp"
  field uninspected 5 65 11
  text  6 1 "Reorder"
  field reorder_level 6 9 11
  text  6 21 "Safety"
  field safety_level 6 28 11
  text  6 40 "Supplier"
  field mrp_chosen_supp 6 49 8
  field mrp_screen_supp_msg 6 58 12
  field supp_lead 6 71 6
  text  7 1 "Lead"
  field lead_time 7 6 6
  text  7 13 "Reord"
  field reorder_time 7 19 6
  text  7 26 "Safe"
  field safe_time 7 31 6
  text  7 38 "Safe+lead"
  field safe_leadtime 7 48 6
  text  7 55 "Safe+reord"
  field safe_reod_time 7 66 6
  field mrp_screen_lead_msg 7 73 7
end
form k_mr_gr_option
  text  10 20 "Show forecast groups (y/n)"
  field gr_option 10 50 1 init "n"
  text  11 20 "Show MPS periods (y/n)"
  field mps_option 11 50 1 init "n"
  text  12 20 "Show MRP proposals (y/n)"
  field mr_option 12 50 1 init "n"
end
form k_mr_gr_option_pr
  text  10 20 "Show forecast groups (y/n)"
  field gr_option 10 50 1 init "n"
  text  11 20 "Show MPS periods (y/n)"
  field mps_option 11 50 1 init "n"
  text  12 20 "Show MRP proposals (y/n)"
  field mr_option 12 50 1 init "n"
  text  13 20 "Orders of projects (y/n)"
  field pr_option 13 50 1 init "y"
end
form details
  text  9 1 "                                                                                "
  text 10 1 "                                                                                "
  text 11 1 "                                                                                "
  text 12 1 "                                                                                "
  text 13 1 "                                                                                "
  text 14 1 "                                                                                "
  text 15 1 "                                                                                "
  text 16 1 "                                                                                "
  text 17 1 "                                                                                "
  text 18 1 "                                                                                "
  text 19 1 "                                                                                "
  text 20 1 "                                                                                "
  text 21 1 "                                                                                "
  text 22 1 "                                                                                "
  field stock_text 9 1 36
  text  9 40 "Opening"
  field opening_bal 9 48 11
  field page_number 9 66 14
  field unins_msg 10 1 38
  field opening_unins 10 48 11
  text  11 1 "Order          Date      Sales         P Purch    Used          Prod    Free"
  array order 12 1 14 10
  array date 12 16 8 10
  array cdate 12 16 8 10
  array gflag 12 24 1 10
  array so_qty 12 25 7 10
  array so_real_qty 12 32 7 10
  array purchase_type 12 40 1 10
  array po_qty 12 41 7 10
  array bflag 12 48 1 10
  array used_qty 12 49 7 10
  array used_real_qty 12 56 7 10
  array prod_real_qty 12 56 7 10
  array rflag 12 63 1 10
  array prod_qty 12 64 7 10
  array mflag 12 71 1 10
  array dflag 12 72 1 10
  array free_qty 12 73 8 10
  array time_fence 12 25 38 10
end
# The entry details of F9, over the pages.
form so_header
  text  9 1 "                                                                                "
  text 10 1 " Sales order                                                                    "
  field order_number 10 14 10
  text 10 26 "Customer"
  field customer_code 10 35 8
  field alpha_code 10 45 10
  text 11 1 " Their order"
  field customer_order 11 14 20
  text 12 1 " Entered"
  field date_entered 12 14 8
  text 12 26 "Required"
  field date_required 12 35 8
  field crsd_label 12 46 10
  field crsd_date 12 57 8
  text 13 1 " Status"
  field status 13 14 1
  field status_msg 13 16 22
  field held 13 40 1
  field held_msg 13 42 10
  field address1 15 3 33
  field address2 16 3 33
  field address3 17 3 33
  field address4 18 3 33
  field address5 19 3 33
  text 20 1 "                                                                                "
end
form wo_header
  text  9 1 "                                                                                "
  text 10 1 " Works order                                                                    "
  field order_number 10 14 10
  text 10 26 "Reference"
  field alpha_code 10 36 10
  text 11 1 " Product"
  field warehouse 11 14 2
  field product 11 17 20
  field description 11 38 40
  text 12 1 " Required"
  field quantity_required 12 14 12
  text 12 28 "Finished"
  field quantity_finished 12 37 12
  text 13 1 " Entered"
  field date_entered 13 14 8
  text 13 26 "Required"
  field date_required 13 35 8
  text 14 1 " Status"
  field status 14 14 1
  field status_msg 14 16 22
  text 14 40 "Customer"
  field customer 14 49 8
  text 14 58 "Order"
  field sales_order 14 64 10
  field include_mrp 15 3 12
  field mrp_flag 15 16 1
  field mrp_firm_prompt 15 20 14
  field mrp_firm_planned 15 35 1
  field instruction1 16 3 31
  field instruction2 17 3 31
  field instruction3 18 3 31
  field instruction4 19 3 31
  text 20 1 "                                                                                "
end
form po_header
  text  9 1 "                                                                                "
  text 10 1 " Purchase order                                                                 "
  field order_number 10 18 10
  text 10 29 "Supplier"
  field supplier_code 10 38 8
  field alpha_code 10 48 10
  text 11 1 " Their reference"
  field supplier_ref 11 18 20
  text 11 40 "Contract"
  field contract 11 49 10
  text 12 1 " Entered"
  field date_entered 12 18 8
  text 12 29 "Required"
  field date_required 12 38 8
  field ssd_label 12 48 10
  field ssd_date 12 59 8
  text 13 1 " Status"
  field status 13 18 1
  field status_msg 13 20 22
  field held 13 43 1
  field held_msg 13 45 10
  field include_mrp 14 3 12
  field mrp_flag 14 16 1
  field mrp_firm_prompt 14 20 14
  field mrp_firm_planned 14 35 1
  field address1 15 3 33
  field address2 16 3 33
  field address3 17 3 33
  field address4 18 3 33
  field address5 19 3 33
  text 20 1 "                                                                                "
end
form pq_header
  text  9 1 "                                                                                "
  text 10 1 " Requisition                                                                    "
  field requisition_number 10 14 10
  text 10 26 "Supplier"
  field supplier_code 10 35 8
  field alpha_code 10 45 8
  text 11 1 " Reference"
  field supplier_ref 11 14 20
  text 12 1 " Entered"
  field date_entered 12 14 8
  text 12 26 "Required"
  field date_required 12 35 8
  text 13 1 " Status"
  field status 13 14 1
  field status_msg 13 16 22
  field include_mrp 14 3 12
  field mrp_flag 14 16 1
  field mrp_firm_prompt 14 20 14
  field mrp_firm_planned 14 35 1
  field address1 15 3 32
  field address2 16 3 32
  field address3 17 3 32
  field address4 18 3 32
  field address5 19 3 32
  text 20 1 "                                                                                "
end
form mps_header
  text  9 1 "                                                                                "
  text 10 1 " MPS group                                                                      "
  field reference 10 14 10
  field description 10 26 32
  text 11 1 " Customer"
  field customer_code 11 14 10
  text 11 26 "Entered"
  field date_entered 11 35 8
  text 11 45 "Type"
  field type 11 50 1
  field address1 13 3 33
  field address2 14 3 33
  field address3 15 3 33
  field address4 16 3 33
  field address5 17 3 33
  text 18 1 "                                                                                "
end
form grp_header
  text  9 1 "                                                                                "
  text 10 1 " Forecast group                                                                 "
  field reference 10 17 10
  field description 10 29 32
  text 11 1 " Customer"
  field customer_code 11 17 10
  text 11 29 "Entered"
  field date_entered 11 38 8
  text 11 48 "Type"
  field type 11 53 1
  field type_msg 11 55 22
  field address1 13 3 33
  field address2 14 3 33
  field address3 15 3 33
  field address4 16 3 33
  field address5 17 3 33
  text 18 1 "                                                                                "
end
# The options of the offline roll.
form mr_gr_option
  text  10 20 "Show forecast groups (y/n)"
  field gr_option 10 50 1
  text  11 20 "Show MRP proposals (y/n)"
  field mr_option 11 50 1
end
