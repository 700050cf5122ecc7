# The trial kitting enquiry called from another program: the assembly's
# header, its components with their figures, the setup window's default and
# the details of one component.
form short_head
  text 3 1 "                                                                                "
  text 4 1 "                                                                                "
  text 5 1 "                                                                                "
  text 6 1 "                                                                                "
  text 7 1 "                                                                                "
  text   3 2 "Assembly"
  field  warehouse 3 12 2
  field  assembly 3 15 20
  text   3 60 "Level"
  field  level 3 67 6
  field  main_description 4 12 41
  text   4 56 "Units"
  field  units 4 63 11
  text   5 2 "Quantity"
  field  assy_quantity 5 12 14
  text   5 30 "Run date"
  field  runtime_date 5 40 8
  field  max_production 6 2 30
  field  prod_no 6 34 14
end
form main_details
  text 22 1 "                                                                                "
  text 8 1 "                                                                                "
  text 9 1 "                                                                                "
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
  text   8 2 "Component          Required   Physical   Allocated  Free       Short"
  array  warehouse_code 9 2 2 12
  array  product_code 9 5 14 12
  array  reqd_qty 9 20 10 12
  array  phy_qty 9 31 10 12
  array  all_qty 9 42 10 12
  array  free_qty 9 53 10 12
  array  short_qty 9 64 10 12
  array  line_mark 9 75 5 12
  field  page_no 21 2 30
end
# The quantity to make, the run date and the options of a kitting; below
# the first level only the initial value of "exclude_uninspect" is taken.
form setup_window
  text  10 18 "                                            "
  text  11 18 "  Quantity to make                          "
  text  12 18 "  Run date                                  "
  text  13 18 "  Shortages only (y/n)                      "
  text  14 18 "  Leave out bulk issues (y/n)               "
  text  15 18 "  Exclude uninspected (y/n)                 "
  text  16 18 "                                            "
  field assy_quantity 11 44 14
  field runtime_date 12 44 8
  field shortages_only 13 50 1
  field no_bulk_issues 14 50 1
  field exclude_uninspect 15 50 1 init "n"
end
form component_details
  text 8 1 "                                                                                "
  text 9 1 "                                                                                "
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
  text   8 4 "Sequence"
  field  seq_number 8 20 3
  text   8 30 "Reference"
  field  ref_number 8 42 4
  text   9 4 "Component"
  field  warehouse_code 9 20 2
  field  product_code 9 23 20
  field  line_mark 9 45 20
  field  line_desc 10 20 41
  text  11 4 "Quantity"
  field  quantity 11 20 14
  field  line_units 11 36 11
  text  12 4 "Stage"
  field  stage 12 20 12
  text  12 36 "Scrap %"
  field  scrap 12 46 6
  text  13 4 "Expires"
  field  expiry_date 13 20 8
  text  14 4 "Required"
  field  reqd_qty 14 20 14
  text  14 38 "Physical"
  field  phy_qty 14 50 14
  text  15 4 "Allocated"
  field  all_qty 15 20 14
  text  15 38 "Free"
  field  free_qty 15 50 14
  text  16 4 "Short"
  field  short_qty 16 20 14
  text  16 38 "Percentage"
  field  percentage 16 50 14
  text  17 4 "Next delivery"
  field  order_date 17 20 8
  text  17 38 "On order"
  field  order_qty 17 50 14
  text  18 4 "Revision"
  field  st_rev 18 20 6
  text  18 38 "Issue"
  field  st_issno 18 50 6
end
