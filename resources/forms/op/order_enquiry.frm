# Forms of the order enquiry: the menu of selection modes, the selection
# screen, the detail forms an order is shown on (by its status), the
# delivery address, the order lists of a key and the page prompt.
form ord_enq_menu
  text   5 30 "Order enquiry"
  array  option_name 8 30 20 4
end

form newmain
  field  prompt 8 10 22
  field  order_number 8 33 10
  field  order_alpha 8 33 8
  field  customer_number 8 33 8
  field  product 8 33 20
end

form detail_enquiry_reqd
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form detail_enquiry_alloc
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form detail_enquiry_desp
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form det_enquiry_reqd_pr
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form det_enquiry_alloc_pr
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form det_enquiry_desp_pr
  text   3 2 "Order"
  field  order_no 3 9 10
  field  status_message 3 21 30
  field  hold_message 3 53 27
  text   4 2 "Customer"
  field  customer_no 4 11 8
  field  customer_name 4 20 33
  text   4 55 "Alpha"
  field  order_alpha 4 61 8
  text   5 2 "Cust order"
  field  customer_order 5 13 20
  text   5 35 "Received"
  field  date_received 5 44 8
  field  date_msg 5 54 16
  field  req_or_des_date 5 71 8
  field  picking_status 6 2 40
  field  search_key 6 44 23
  field  pages 6 68 12
  text   7 2 "Value"
  field  order_value 7 9 14
  text   7 25 "Gross"
  field  gross_value 7 31 14
  text   7 47 "Cost"
  field  order_cost 7 52 14
  field  customs_duty_prompt 7 67 13
  text   8 2 "VAT"
  field  vat_amount 8 9 14
  text   8 25 "Disc"
  field  order_discount 8 31 14
  text   8 47 "Curr"
  field  currency_code 8 52 3
  field  currency_desc 8 56 24
  text   9 2 "Weight"
  field  order_weight 9 9 14
  field  margin_prompt 9 25 8
  field  order_margin 9 34 12
  field  produce_invs_fld 9 47 18
  field  produce_invs 9 66 1
  field  ack_prompt 9 68 10
  field  print_ack 9 79 1
  text  10 1 "Line"
  text  10 6 "Wh"
  text  10 9 "Product"
  field  qty_head 10 26 12
  text  10 39 "Price"
  text  10 52 "Value"
  field  margin_head 10 67 1
  text  10 69 "T"
  text  10 71 "B"
  text  10 73 "Desc"
  array  lineno 11 1 4 8
  array  warehouse 11 6 2 8
  array  product 11 9 16 8
  array  comment 11 26 40 8
  array  quantity 11 26 12 8
  array  price 11 39 12 8
  array  value 11 52 14 8
  array  changed_price 11 67 1 8
  array  tpresent 11 69 1 8
  array  back_ind 11 71 1 8
  array  description 11 73 7 8
  text  19 2 "Entered"
  field  date_entered 19 11 8
  text  19 22 "Territory"
  field  territory 19 32 6
  text  19 40 "Region"
  field  region 19 47 6
  text  19 55 "Price list"
  field  price_list 19 66 3
  field  smt_disc_prompt 20 2 10
  field  smt_disc 20 13 10
  field  smt_days_prompt 20 25 10
  field  smt_days 20 36 5
  field  plan_level_prompt 20 44 9
  field  planning_level 20 54 1
  field  plan_status 20 56 14
  field  consol_flag_msg 21 2 12
  field  consol_flag 21 15 1
  field  consol_ord_msg 21 18 10
  field  consol_ord 21 29 10
  field  hdr_vat_prompt 21 44 9
  field  hdr_vat_code 21 54 1
  array  tranco 20 70 10 3
end

form del_address
  text  12 20 "Delivery address"
  array  address 13 20 33 5
  field  postcode 18 20 20
end

form get_page
  text  12 30 "Page"
  field  page 12 36 4
end

form cust_summary
  field  search_key 3 2 30
  field  pages 3 68 12
  field  currency_code 4 2 3
  field  currency_description 4 6 30
  text   5 2 "Value"
  field  total_value 5 9 14
  text   5 25 "Gross"
  field  total_gross 5 31 14
  array  address 6 2 33 5
  text  11 1 "Order"
  text  11 12 "Value"
  text  11 27 "Gross"
  text  11 42 "Date"
  text  11 51 "Status"
  array  order_number 12 1 10 10
  array  order_value 12 12 14 10
  array  gross_value 12 27 14 10
  array  date 12 42 8 10
  array  status 12 51 20 10
  array  hold_ind 12 72 1 10
  field  fnkey_list 22 2 60
  field  accept_key 22 79 1
end

form alpha_summary
  field  search_key 3 2 30
  field  pages 3 68 12
  field  currency_code 4 2 3
  field  currency_description 4 6 30
  text   5 2 "Value"
  field  total_value 5 9 14
  text   5 25 "Gross"
  field  total_gross 5 31 14
  text  11 1 "Order"
  text  11 12 "Customer"
  text  11 21 "Value"
  text  11 36 "Gross"
  text  11 51 "Date"
  text  11 60 "Status"
  array  order_number 12 1 10 10
  array  customer_number 12 12 8 10
  array  order_value 12 21 14 10
  array  gross_value 12 36 14 10
  array  date 12 51 8 10
  array  status 12 60 19 10
  field  fnkey_list 22 2 60
  field  accept_key 22 79 1
end

form prod_summary
  field  search_key 3 2 40
  field  pages 3 68 12
  field  description 4 2 20
  field  description2 4 23 45
  field  unit 4 70 6
  text   5 2 "Allocated"
  field  alloc_qty 5 12 12
  text   5 26 "Despatched"
  field  desp_qty 5 37 12
  text   5 51 "Invoiced"
  field  invoiced_qty 5 60 12
  text   6 2 "Forward"
  field  fwd_order 6 12 12
  text   6 26 "Back order"
  field  backorder 6 37 12
  text   7 2 "Value"
  field  total_value 7 12 14
  text   7 30 "Gross"
  field  total_gross 7 37 14
  text  11 1 "Order"
  text  11 12 "Customer"
  text  11 21 "Quantity"
  text  11 34 "Value"
  text  11 49 "Date"
  text  11 58 "Status"
  array  order_number 12 1 10 10
  array  customer_number 12 12 8 10
  array  quantity 12 21 12 10
  array  value 12 34 14 10
  array  date 12 49 8 10
  array  status 12 58 21 10
  array  tpresent 12 80 1 10
  field  fnkey_list 22 2 60
  field  accept_key 22 79 1
end

form toggle_line_details
  field  heading 10 1 40
  text  10 42 "Wh Product"
  array  warehouse 11 1 2 8
  array  product 11 4 16 8
  array  description2 11 4 40 8
  array  analysis_code 11 21 10 8
  array  analysis_description 11 32 40 8
  array  attach_comment_to 11 46 1 8
  array  tpresent 11 73 1 8
end
