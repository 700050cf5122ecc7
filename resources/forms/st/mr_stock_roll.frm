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
