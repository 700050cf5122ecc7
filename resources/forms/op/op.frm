# Forms the order programs share: the order's main form, the line array,
# the section pop-up and the multiple-unit screen.
form main
  text   3 2 "Customer"
  field  customer_number 3 12 8
  field  cust_alpha 3 22 8
  field  currcode 3 32 3
  field  currdesc 3 36 23
  field  page_count 3 60 20
  field  progress_message 4 2 40
  field  wh_prompt 4 48 10
  field  warehouse 4 59 2
  text   4 63 "Short name"
  field  short_name 4 74 3
  field  picking_status 19 2 40
  field  prompt 19 48 21
  field  order_number 19 70 10
  field  status_message 14 2 36              # below the line form (lines 5-13)
  field  hold_message 14 40 29
  text  15 2 "Address"
  array  address 15 12 33 5
  text  15 48 "Discount"
  field  order_discount 15 61 20
  text  16 48 "Order value"
  field  order_value 16 61 20
  text  17 48 "Gross value"
  field  order_value_g 17 61 20
  text  18 48 "Cost"
  field  order_cost 18 61 20
  text  20 2 "Received"
  field  date_received 20 11 8
  text  20 21 "Required"
  field  date_required 20 30 8
  text  20 40 "Promised"
  field  date_promised 20 49 8
  field  make_prompt 20 59 12
  field  hwo_make 20 72 1
  field  back_to_back 20 75 1 init "N"
  field  use_pay_terms 4 80 1 init "N"   # "Y": quotations take payment details
  field  include_in_mrp 4 79 1 init "N"  # "Y": back-to-back purchase orders go into MRP
  text  21 2 "Cust order"
  field  customer_order 21 13 20
  field  cr_limit_message 21 36 30
  text  21 67 "Ship site"
  field  ship_site 21 77 2
  field  cr_limit_prompt 22 2 24
  field  credit_limit 22 27 10
  field  sl_bal_prompt 22 38 8
  field  sl_balance 22 47 10
  field  outstanding_prompt 22 58 11
  field  outstanding_balance 22 70 10
end

form line_details
  text   5 1 "Line"
  text   5 6 "Wh"
  text   5 9 "Product"
  text   5 36 "Quantity"
  text   5 59 "Value"
  text   5 65 "B"
  text   5 67 "Description"
  array  lineno 6 1 4 8
  array  warehouse 6 6 2 8
  array  product 6 9 14 8
  array  quantity 6 24 20 8
  array  description2 6 24 40 8
  array  value 6 44 20 8
  array  back_ind 6 65 1 8
  array  description 6 67 14 8
end

# The line array of order lines that carry a project code.
form line_details_pr
  text   5 1 "Line"
  text   5 6 "Wh"
  text   5 9 "Product"
  text   5 24 "Project"
  text   5 47 "Quantity"
  text   5 70 "Value"
  text   5 76 "B"
  array  lineno 6 1 4 8
  array  warehouse 6 6 2 8
  array  product 6 9 14 8
  array  proj_code 6 24 10 8
  array  quantity 6 35 20 8
  array  description2 6 35 40 8
  array  value 6 55 20 8
  array  back_ind 6 76 1 8
  array  description 6 78 3 8
end

form section
  text  10 20 "Section"
  field section 10 30 10
end

# A line's quantities in several units.
form mult_unit_screen
  field  qty_prompt 2 3 24
end

# The line array's analysis set (first analysis code).
form toggle_1
  text   5 1 "Wh"
  text   5 4 "Product"
  text   5 25 "Analysis"
  array  warehouse 6 1 2 8
  array  product 6 4 20 8
  array  description2 6 25 40 8
  array  analysis_code 6 25 10 8
  array  analysis_description 6 36 30 8
  array  attach_comment_to 6 67 1 8
  array  tpresent 6 69 1 8
end

# Whether a paper copy of a tax exemption or registration is held.
form hard_copy
  text  12 10 "Is a paper copy of the exemption held (Y/N)?"
  field y_or_n 12 56 1
end

# The alternatives of a bundle component: the slot's other rows.
form alternatives
  text   4 10 "Alternatives of"
  field  header 4 26 22
  field  depth_indicator 4 50 2
  field  desc_unit_title 5 38 41
  field  req_qty_title 5 52 20
  array  highlight 6 8 1 10
  array  alternative 6 10 22 10
  array  alt_desc 6 38 41 10
  array  req_qty 6 52 20 10
end

# The cost of a credited bundle component.
form credit_notes
  text  16 20 "Unit cost"
  field cost 16 34 20
  text  17 20 "Invoice"
  field order_no 17 34 10
end

# A line's nominal accounts (with the job codes behind F9).
form nl_code_form
  field  sales_acc_msg 8 10 20
  field  sales_acc 8 32 16
  field  disc_acc_msg 9 10 20
  field  discount_acc 9 32 16
  field  st_acc_msg 10 10 20
  field  stock_acc 10 32 16
  field  cst_acc_msg 11 10 20
  field  cost_acc 11 32 16
  field  key_msg_1 13 10 50
  field  key_msg_2 14 10 50
end

# A line's sales account with its project and revenue codes.
form nl_code_form_pr
  field  sales_acc_msg 8 10 20
  field  sales_acc 8 32 16
  text   9 10 "Project"
  field  proj_code 9 32 20
  text  10 10 "Revenue code"
  field  reven_code 10 32 20
  field  disc_acc_msg 11 10 20
  field  discount_acc 11 32 16
end

# A line's job-costing codes: up to four jobs with their expense codes.
form job_codes
  text   8 22 "Job"
  field  rev_exp_code 8 34 20
  field  sales_job_msg 9 2 18
  field  st_job_msg 10 2 18
  field  cst_job_msg 11 2 18
  array  jobcode 9 22 10 4
  array  expcode 9 34 10 4
  field  key_msg_1 14 2 50
end

# The discounts of an order or a line, one row per discount with the price
# after it.
form manual_discount
  text   4 3 "Scheme"
  text   4 14 "Discount"
  text   4 38 "New price"
  array  disc_code 5 3 8 8
  array  discount 5 14 20 8
  array  new_price 5 38 20 8
end

# A credit line beside the order line it credits.
form comparison
  text   4 20 "Credited"
  text   4 44 "Credit"
  text   5 2 "Analysis 1"
  field  old_analysis_1 5 20 10
  field  new_analysis_1 5 44 10
  text   6 2 "Analysis 2"
  field  old_analysis_2 6 20 10
  field  new_analysis_2 6 44 10
  text   7 2 "Analysis 3"
  field  old_analysis_3 7 20 10
  field  new_analysis_3 7 44 10
  text   8 2 "Quantity"
  field  old_quantity 8 20 10
  field  new_quantity 8 44 10
  text   9 2 "List price"
  field  old_list_price 9 20 10
  field  new_list_price 9 44 10
  text  10 2 "Discount"
  field  old_discount 10 20 10
  field  new_discount 10 44 10
  text  11 2 "Net price"
  field  old_net_price 11 20 10
  field  new_net_price 11 44 10
  text  12 2 "Value"
  field  old_value 12 20 10
  field  new_value 12 44 10
  text  13 2 "VAT code"
  field  old_vat_code 13 20 3
  field  new_vat_code 13 44 3
end
# A configuration typed as a line's product: the number of configurations,
# the check of its lines and the confirmation of what the check found.
form config_quantity
  text  10 10 "Configuration"
  field  config_code 10 30 20
  text  11 10 "Quantity"
  field  quantity 11 30 12
  field  despatch_qty 11 30 12
  field  all_qty_prompt 12 10 18
  field  all_quantity 12 30 12
end
form config_display
  text  10 10 "Configuration"
  field  config_code 10 30 20
  field  waiting_prompt 11 10 40
  field  warehouse 12 10 2
  field  product 12 13 20
end
form config_confirm
  field  req_not_free 14 10 60
  field  no_stock_message 15 10 60
  field  missing_message 16 10 60
  field  instal_message 17 10 60
end
# The line number line entry goes to (F10).
form goto_line
  text  10 20 "Go to line"
  field line_no 10 32 4
end

# The options asked before ship notes are printed.
form pagedef
  text   6 10 "Company"
  field  company 6 40 1 init "A"
  text   7 10 "Pages"
  field  pagedef 7 40 30
  field  shipform_: 8 10 28
  field  shipform 8 40 10
  text   9 10 "Product labels"
  field  product_labels 9 40 1 init "N"
  text  10 10 "Consignment labels"
  field  consignment_labels 10 40 1 init "Y"
  text  11 10 "Address labels"
  field  address_labels 11 40 1 init "Y"
  field  dummy 12 10 1
end
# Order entry's number prompt, the serial numbers of a pick confirmation
# and the number of labels.
form main_1
  field  prompt 19 48 21
  field  order_number 19 70 10
end

form serial_entry
  text   5 10 "Serial numbers"
  field  page 5 50 20
  text   7 10 "Wh"
  text   7 14 "Product"
  text   7 36 "Serial number"
  array  warehouse 8 10 2 10 init "01"
  array  product 8 14 20 10
  array  serial 8 36 20 10
end

form label_form
  field  label_prompt 20 2 30
  field  label_no 20 34 3
end

# The ship-to and order-acceptance addresses of an order.
form ship_to_address
  text   4 4 "Ship to"
  array  address 5 4 32 5
  text  10 4 "Tax code"
  field  geo_code 10 14 11
  field  ship_to_in_city_p 10 27 14
  field  ship_to_in_city 10 42 1
  text   4 44 "Order acceptance"
  array  oa_address 5 44 32 5
  text  11 4 "OA tax code"
  field  oa_geo_code 11 17 11
  field  ord_acc_in_city_p 11 30 14
  field  ord_acc_in_city 11 45 1
  text  13 4 "Store"
  field  store_code 13 20 10
  text  14 4 "Division"
  field  division_code 14 20 10
  text  15 4 "Customer tax"
  field  customer_tax_ind 15 20 10
end

# The prices of the line being entered in the alternative currency.
form price_alt_curr
  text   8 20 "Alternative currency"
  field  alt_currency 8 42 3
  field  list_price_prompt 9 20 14
  field  list_price 9 36 20
  field  price_prompt 10 20 14
  field  price 10 36 20
  field  pricing_unit 10 58 6
  field  discount_prompt 11 20 14
  field  discount 11 36 20
  field  value_prompt 12 20 14
  field  value 12 36 20
  field  cost_msg 13 20 14
  field  cost 13 36 20
  field  current_cost_prompt 14 20 14
  field  current_cost 14 36 20
  field  vat_prompt 15 20 14
  field  vat 15 36 20
  field  gross_prompt 16 20 14
  field  gross 16 36 20
end

# The details of an order line: quantities, texts, codes, unit, dates,
# labels, supplier, package and section, with the line's values.
form details
  field  warehouse 8 2 2
  field  product 8 5 20
  field  stock_message 8 30 40
  field  reqd_qty_prompt 9 2 14
  text   9 2 "Quantity"
  field  quantity 9 16 20
  field  despatch_quantity 9 40 20
  field  all_qty_prompt 10 2 14
  field  all_quantity 10 16 20
  field  bo_pick_qty_prompt 10 40 14
  field  bo_pick_qty 10 55 20
  text   11 2 "Long text"
  field  long_desc 11 16 40
  text   12 2 "Description"
  field  description 12 16 20
  text   12 40 "Make"
  field  dwo_make 12 55 1
  field  tran_code1_prompt 13 2 14
  field  tran_code1 13 16 10
  field  tran_code2_prompt 13 28 12
  field  tran_code2 13 40 10
  field  tran_code3_prompt 13 52 12
  field  tran_code3 13 65 10
  text   14 2 "Unit"
  field  unit 14 16 6
  field  per 14 24 4
  field  pricing_unit 14 29 6
  text   14 40 "VAT"
  field  vat_code 14 55 3
  field  svat_code 14 60 3
  field  no_of_labels_msg 15 2 14
  field  no_of_labels 15 16 5
  field  label_type_msg 15 28 12
  field  label_type 15 40 1
  field  crsd_msg 15 44 10
  field  crsd 15 55 8
  field  supplier_msg 16 2 14
  field  supplier_code 16 16 8
  text   16 28 "Package"
  field  package 16 40 10
  field  package_desc 16 52 26
  field  section_prompt 17 2 14
  field  section 17 16 10
  text   17 28 "Order type"
  field  order_type 17 40 10
  field  list_price_prompt 18 2 14
  field  list_price 18 16 20
  field  discount_prompt 18 40 14
  field  discount 18 55 20
  text   19 2 "Price"
  field  price 19 16 20
  text   19 40 "Value"
  field  value 19 55 20
  field  weight 20 2 20
  field  line_cost 20 40 20
  field  proj_code 21 2 20
  field  cost_msg 21 40 10
  field  cost 21 52 20
  field  surcharge_perc_pr 22 2 12
  field  surcharge_perc 22 15 10
  field  surcharge_prompt 22 26 9
  field  surcharge 22 36 13
  field  assessable_value_pr 22 50 12
  field  assessable_value 22 63 16
  field  contract_number_: 23 1 8
  field  contract_number 23 10 15
  field  system_number_: 23 26 6
  field  system_number 23 33 10
  field  component_number_: 23 44 9
  field  component_number 23 54 10
  field  new_component_numb_: 23 65 4
  field  new_component_numb 23 70 10
  field  in_city_msg 8 71 7
  field  in_city_ind 8 79 1
  field  geocode_msg 9 61 7
  field  geocode 9 69 10
  field  no_in_package_msg 11 57 14
  field  no_in_package 11 72 7
  field  partial_rel_prompt 12 57 15
  field  partial_rel_flag 12 73 1
  field  product_tax_ind 14 64 10
  field  tplan_prompt 15 64 14
  field  tplan_flag 15 79 1
  field  cust_rtn_code_msg 17 51 13
  field  cust_rtn_code 17 65 10
  field  update_stock_msg 20 61 12
  field  update_stock 20 74 1
  field  excise_code 21 23 3
  field  use_code 21 28 10
  # With service contracts: the line's contract fields above the details
  # (the contract number itself stands on line 23).
  field  contract_details 6 2 16
  field  contracted_: 6 19 10
  field  contracted 6 30 1
  field  no_of_contracts 6 32 5
  field  temp_system_number_: 6 39 6
  field  temp_system_number 6 46 10
  field  main_component_: 6 57 14
  field  main_component 6 72 1
  field  coverage_group_: 7 2 14
  field  coverage_group 7 17 10
  field  model_number_: 7 28 5
  field  model_number 7 34 10
  field  serial_number_: 7 45 13
  field  serial_number 7 59 20
end

# The details of a line typed as a new row in pick confirmation: the same
# fields as "details".
form details_2
  field  warehouse 8 2 2
  field  product 8 5 20
  field  stock_message 8 30 40
  field  reqd_qty_prompt 9 2 14
  text   9 2 "Quantity"
  field  quantity 9 16 20
  field  despatch_quantity 9 40 20
  field  all_qty_prompt 10 2 14
  field  all_quantity 10 16 20
  field  bo_pick_qty_prompt 10 40 14
  field  bo_pick_qty 10 55 20
  text   11 2 "Long text"
  field  long_desc 11 16 40
  text   12 2 "Description"
  field  description 12 16 20
  text   12 40 "Make"
  field  dwo_make 12 55 1
  field  tran_code1_prompt 13 2 14
  field  tran_code1 13 16 10
  field  tran_code2_prompt 13 28 12
  field  tran_code2 13 40 10
  field  tran_code3_prompt 13 52 12
  field  tran_code3 13 65 10
  text   14 2 "Unit"
  field  unit 14 16 6
  field  per 14 24 4
  field  pricing_unit 14 29 6
  text   14 40 "VAT"
  field  vat_code 14 55 3
  field  svat_code 14 60 3
  field  no_of_labels_msg 15 2 14
  field  no_of_labels 15 16 5
  field  label_type_msg 15 28 12
  field  label_type 15 40 1
  field  crsd_msg 15 44 10
  field  crsd 15 55 8
  field  supplier_msg 16 2 14
  field  supplier_code 16 16 8
  text   16 28 "Package"
  field  package 16 40 10
  field  package_desc 16 52 26
  field  section_prompt 17 2 14
  field  section 17 16 10
  text   17 28 "Order type"
  field  order_type 17 40 10
  field  list_price_prompt 18 2 14
  field  list_price 18 16 20
  field  discount_prompt 18 40 14
  field  discount 18 55 20
  text   19 2 "Price"
  field  price 19 16 20
  text   19 40 "Value"
  field  value 19 55 20
  field  weight 20 2 20
  field  line_cost 20 40 20
  field  proj_code 21 2 20
  field  cost_msg 21 40 10
  field  cost 21 52 20
  field  surcharge_perc_pr 22 2 12
  field  surcharge_perc 22 15 10
  field  surcharge_prompt 22 26 9
  field  surcharge 22 36 13
  field  assessable_value_pr 22 50 12
  field  assessable_value 22 63 16
  field  contract_number_: 23 1 8
  field  contract_number 23 10 15
  field  system_number_: 23 26 6
  field  system_number 23 33 10
  field  component_number_: 23 44 9
  field  component_number 23 54 10
  field  new_component_numb_: 23 65 4
  field  new_component_numb 23 70 10
  field  in_city_msg 8 71 7
  field  in_city_ind 8 79 1
  field  geocode_msg 9 61 7
  field  geocode 9 69 10
  field  no_in_package_msg 11 57 14
  field  no_in_package 11 72 7
  field  partial_rel_prompt 12 57 15
  field  partial_rel_flag 12 73 1
  field  product_tax_ind 14 64 10
  field  tplan_prompt 15 64 14
  field  tplan_flag 15 79 1
  field  cust_rtn_code_msg 17 51 13
  field  cust_rtn_code 17 65 10
  field  update_stock_msg 20 61 12
  field  update_stock 20 74 1
  field  excise_code 21 23 3
  field  use_code 21 28 10
  # With service contracts: the line's contract fields above the details
  # (the contract number itself stands on line 23).
  field  contract_details 6 2 16
  field  contracted_: 6 19 10
  field  contracted 6 30 1
  field  no_of_contracts 6 32 5
  field  temp_system_number_: 6 39 6
  field  temp_system_number 6 46 10
  field  main_component_: 6 57 14
  field  main_component 6 72 1
  field  coverage_group_: 7 2 14
  field  coverage_group 7 17 10
  field  model_number_: 7 28 5
  field  model_number 7 34 10
  field  serial_number_: 7 45 13
  field  serial_number 7 59 20
end

# The details of a service line.
form service_details
  text  10 10 "Description"
  field description 10 25 20
  text  11 10 "Long text"
  field long_desc 11 25 40
  text  12 10 "Cost"
  field cost 12 25 20
  text  13 10 "Codes"
  field tran_code1 13 25 10
  field tran_code2 13 37 10
  field tran_code3 13 49 10
end

# The details of a service line with history in pick confirmation: the
# same fields as "service_details".
form service_details_2
  text  10 10 "Description"
  field description 10 25 20
  text  11 10 "Long text"
  field long_desc 11 25 40
  text  12 10 "Cost"
  field cost 12 25 20
  text  13 10 "Codes"
  field tran_code1 13 25 10
  field tran_code2 13 37 10
  field tran_code3 13 49 10
end

# The text of a comment line.
form comments
  text  10 10 "Comment"
  field comment 10 25 40
  field section 11 25 10
end

# The text of a comment line and the line it is attached to.
form comments_1
  text  10 10 "Comment"
  field comment 10 25 40
  text  11 10 "Attach to"
  field attach_comment_to 11 25 1 init " "
end

# The header details of an order: addresses, then its commercial codes.
form header_details
  field  channel_prompt 4 2 8
  field  channel_number 4 11 10
  field  del_state_msg 3 31 5
  field  del_state 3 37 2
  field  full_posting_msg 3 41 12
  field  full_posting 3 54 1 init "Y"
  field  icms_on_ipi_msg 4 44 11
  field  icms_on_ipi 4 56 1 init "N"
  field  fixed_asset_sale_msg 4 59 16
  field  fixed_asset_sale 4 76 1 init "N"
  text   6 2 "Address"
  array  address 6 12 32 5
  text   6 50 "Price date"
  field  price_date 6 62 8
  text   7 50 "Territory"
  field  territory 7 62 6
  text   7 70 "Postcode"
  text   8 50 "Class"
  field  ind_class 8 62 6
  field  postcode 8 70 10
  text   9 50 "Region"
  field  grid 9 62 6
  text   9 70 "Whse"
  field  warehouse 9 75 2
  text  10 50 "Price list"
  field  price_list 10 62 3
  field  sprice_list_prompt 10 66 14
  field  due_date_prompt 11 2 14
  field  due_date 11 17 8
  text  11 30 "Acknowledge"
  field  print_ack 11 43 1
  text  11 50 "Quote"
  field  quote 11 62 1
  field  tax_type_prompt 11 64 5
  field  tax_type 11 70 10
  field  smt_disc_prompt 12 2 14
  field  smt_category 12 17 3
  field  smt_disc 12 21 8
  field  smt_days_prompt 12 30 12
  field  smt_days 12 43 5
  text  12 50 "Consolidate"
  field  consol_flag 12 62 1
  field  sale_type_prompt 12 64 9
  field  sale_type 12 74 1
  text  13 2 "Comment only"
  field  comment_only 13 17 1
  text  13 30 "Invoices"
  field  produce_invs 13 43 1
  text  13 50 "Direct debit"
  field  direct_debit 13 62 1
  field  tax_reg_prompt 14 71 9
  field  tax_registration 13 64 16
  text  14 2 "Language"
  field  language 14 12 10
  text  14 26 "Delivery"
  field  delmeth 14 36 10
  text  14 50 "Carrier"
  field  carrier 14 60 10
  text  15 2 "                                                                              "
  text  16 2 "                                                                              "
  text  17 2 "                                                                              "
  text  18 2 "                                                                              "
  text  19 2 "                                                                              "
  text  20 2 "                                                                              "
  text  21 2 "                                                                              "
  text  22 2 "                                                                              "
  field  language_desc 15 12 12
  field  delmeth_desc 15 36 12
  field  carrier_desc 15 60 12
  field  tran_code1_prompt 16 2 16
  field  tran_code1 16 19 10
  field  tran_code2_prompt 16 30 16
  field  tran_code2 16 47 10
  field  plan_level_prompt 16 59 14
  field  planning_level 16 74 1
  field  tran_code3_prompt 17 2 16
  field  tran_code3 17 19 10
  field  partial_rel_prompt 17 30 16
  field  partial_rel_flag 17 47 1
  field  ord_type_prompt 17 50 10
  field  order_type 17 62 10
  text  18 2 "Payer ref"
  field  payer_reference 18 12 10
  field  payer_ref_desc 18 23 14
  text  18 38 "Payer resp"
  field  payer_response 18 49 10
  field  payer_response_desc 18 60 14
  text  19 2 "Reason"
  field  delreason 19 12 10
  field  delreason_desc 19 23 14
  text  19 38 "Ship note"
  field  shipnote 19 49 1 init "Y"
  text  19 52 "Ship dept"
  field  shipdept 19 62 2
  field  vat_register_p 19 65 12
  field  vat_register 19 78 3
  text  20 2 "Shippers"
  field  shipper1 20 12 10
  field  shipper2 20 23 10
  field  shipper3 20 34 10
  field  currency_code 20 46 3
  field  currency_desc 20 50 30
  text  21 2 "Text"
  field  shiptext 21 12 60
  text  21 73 "Calc"
  text  22 2 "Appearance"
  field  appear 22 12 60
  field  calc_date 22 73 8
end

# The standard order or quotation a new sales order is converted from.
form order_convert
  text  10 20 "Convert standard order or quotation"
  field  order_number 11 40 10
end

# The customer's advance payments allocated to an order.
form adv_alloc
  field  cust_prompt 6 10 20
  field  cust_no 6 32 8
  field  min_adv_prompt 7 10 20
  field  min_adv_req 7 32 12
  field  advance_no_prompt 9 10 12
  field  balance_prompt 9 24 12
  field  alloc_prompt 9 40 12
  array  advance_no 10 10 10 8
  array  balance 10 24 12 8
  array  alloc_amnt 10 40 12 8
end

# The transport menu of an order or line.
form transport_browse
  text   8 30 "Transport"
  array  option 10 30 20 2
end

# The kind of the fixed-asset templates of a line.
form template_type_menu
  text   8 30 "Template type"
  array  type 10 32 20 3
  option 10 30 " "
  option 11 30 " "
  option 12 30 " "
end

# How many copies of a fixed-asset template the line takes.
form copy_templates
  field  num_p 10 10 60
  text   11 10 "Copies"
  field  num 11 20 5
end

# The orders of the asset look-ups of a credited line's component.
form asset_browse_menu
  text   7 25 "Asset look-ups"
  array  order 9 27 32 5
  option 9 25 " "
  option 10 25 " "
  option 11 25 " "
  option 12 25 " "
  option 13 25 " "
end
form vat_details
  text 17 48 "VAT"
  field vatind 17 52 1
  field vatpc 17 55 6
  field vat 17 63 14
  text 18 48 "Gross"
  field gross 18 63 14
  field excise_included 19 55 1
  field excise_rate 19 57 5
  field excise_amount 19 63 14
end
form svat_details
  text 17 48 "VAT"
  field vatind 17 52 1
  field vatpc 17 55 6
  field vat 17 63 14
  field supp_core_prompt 18 48 6
  field svatpc 18 55 6
  field svat 18 63 14
  text 19 48 "Gross"
  field gross 19 63 14
  field excise_included 20 55 1
  field excise_rate 20 57 5
  field excise_amount 20 63 14
  field sec_goods_value 16 63 14
  field assess_value_prompt 21 48 14
  field assess_value 21 63 14
end
