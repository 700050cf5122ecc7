# The EC trade details of parties, items, warehouses, purchase orders,
# document headers and lines, and stock transfers.

# A customer or supplier.
form ec_trade_cust_supp
  text   6 10 "EC trade details"
  field  registration_msg 8 10 24
  field  EC_vatreg_state 8 36 3
  field  EC_vatreg 8 41 15
  field  state_msg 9 10 24
  field  EC_state 9 36 3
  text   10 10 "Terms of delivery"
  field  EC_deliv_terms 10 36 3
  text   11 10 "Nature of transaction"
  field  EC_nat_of_tranac 11 36 2
  text   12 10 "Mode of transport"
  field  EC_mode_of_transp 12 36 1
end

# A product or service.
form ec_trade_item
  text   5 10 "EC trade details of the item"
  text   7 10 "Statistical indicator"
  field  EC_statistic_ind 7 40 1
  field  process_ind_msg 8 10 28
  field  EC_process_ind 8 40 1
  text   9 10 "Commodity code"
  field  EC_commodity 9 40 12
  text   10 10 "Net weight (kg)"
  field  EC_weight 10 40 13
  text   11 10 "Supplementary units"
  field  EC_sup_unit_scalor 11 40 13
  text   12 10 "Country of origin"
  field  EC_country_origin 12 40 3
  field  our_ssd_state_msg 13 10 28
  field  EC_our_ssd_state 13 40 3
end

# A warehouse.
form ec_trade_warehouse
  text   6 10 "EC trade details of the warehouse"
  text   8 10 "Statistical state"
  field  EC_our_ssd_state 8 40 3
  text   9 10 "VAT state"
  field  EC_our_vat_state 9 40 3
end

# A purchase order header.
form ec_po_order_header
  text   6 10 "EC trade details of the purchase order"
  text   8 10 "Our VAT state"
  field  EC_our_state 8 40 3
  text   9 10 "Our VAT registration"
  field  EC_vat_regno 9 40 30
end

# A sales order or invoice header.
form ec_transaction_head
  text   5 10 "EC trade details of the document"
  text   7 10 "Our VAT state"
  field  EC_our_vat_state 7 40 3
  text   8 10 "Our VAT registration"
  field  EC_vat_regno 8 40 30
  text   9 10 "Customer's VAT state"
  field  EC_client_vat_state 9 40 3
  text   10 10 "Customer's VAT registration"
  field  EC_client_regno 10 40 15
  field  client_ssd_msg 11 10 28
  field  EC_client_ssd_state 11 40 3
end

# A document line.
form ec_transaction_det
  text   4 4 "EC trade details of the line"
  text   6 4 "Statistical indicator"
  field  EC_stat_ind 6 30 1
  field  EC_vat_code_msg 6 42 18
  field  EC_vat_code 6 62 3
  field  client_ssd_msg 7 4 24
  field  EC_client_ssd_state 7 30 3
  field  EC_process_ind_msg 7 42 18
  field  EC_process_ind 7 62 1
  field  our_ssd_state_msg 8 4 24
  field  EC_our_ssd_state 8 30 3
  text   9 4 "Commodity code"
  field  commodity_code 9 30 12
  text   10 4 "Net weight (kg)"
  field  weight 10 30 13
  text   11 4 "Supplementary units"
  field  supplementary_units 11 30 13
  text   12 4 "Terms of delivery"
  field  EC_delivery_terms 12 30 3
  text   13 4 "Nature of transaction"
  field  EC_nat_of_tranac 13 30 2
  text   14 4 "Mode of transport"
  field  EC_mode_of_transp 14 30 1
  text   15 4 "Country of origin"
  field  country_of_origin 15 30 3
  field  EC_process_val_msg 16 4 24
  field  EC_process_value 16 30 20
  text   17 4 "Goods for processing"
  field  goods_for_proc_wh 17 30 2
  field  goods_for_proc_item 17 34 20
end

# The EC details the goods for processing offer to the line, below its form.
form ec_tran_det_gfp_copy
  field  heading 18 4 50
  field  our_ssd_state_msg 19 4 20
  field  our_ssd_state 19 26 3
  text   19 44 "Item"
  field  item 19 58 20
  text   20 4 "Net weight (kg)"
  field  weight 20 22 20
  text   20 44 "Supp. units"
  field  supplementary_units 20 58 20
  text   21 4 "Commodity code"
  field  commodity_code 21 26 12
  text   21 44 "Country of origin"
  field  country_of_origin 21 62 3
end

# The EC columns of the sales invoice lines on the invoice screen.
form ec_sl_inv_detail
  text   10 60 "Stat"
  text   10 66 "Proc"
  array  EC_stat_ind 11 61 1 10
  array  EC_process_ind 11 67 1 10
end

# The defaults of a stock transfer's lines.
form st_transfer_header
  text   6 10 "EC trade details of the transfer"
  text   8 10 "Terms of delivery"
  field  delivery_terms 8 40 3
  text   9 10 "Nature of transaction"
  field  notc 9 40 2
  text   10 10 "Mode of transport"
  field  mode_of_transport 10 40 1
end

# The EC details of a stock transfer's lines, one element per slot.
form st_transfer_details
  text   8 50 "Ind Trm NT M"
  array  stats_ind 9 51 1 10
  array  delivery_terms 9 54 3 10
  array  notc 9 58 2 10
  array  mode_of_transport 9 61 1 10
end
