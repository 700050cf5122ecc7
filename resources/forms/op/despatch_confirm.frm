# The despatch-confirmation program: the order's header with its status,
# hold, pages, amounts and shipping details; the order number asked; the
# line form; the progress of the installed-equipment build and its
# component number; the service line added during a despatch.
form header
  text  3  2 "Order"
  field order 3 16 10
  text  3 30 "Status"
  field status_msg 3 38 40
  field hold_msg 4 38 40
  text  4  2 "Customer"
  field customer 4 16 8
  text  5  2 "Address"
  array address_line 5 16 33 5
  text 10  2 "Postcode"
  field postcode 10 16 20
  text  5 52 "Entered"
  field date_entered 5 62 8
  text  6 52 "Received"
  field date_received 6 62 8
  text  7 52 "Despatched"
  field date_despatched 7 64 8
  text  8 52 "Cust order"
  field cust_order 8 62 17
  text  9 52 "Vehicle"
  field vehicle_reference 9 62 10
  text 11  2 "Territory"
  field territory 11 16 6
  text 11 26 "Class"
  field ind_class 11 33 6
  text 11 42 "Region"
  field region 11 50 6
  field pages 12 2 40
  text 13  2 "Value"
  field value 13 16 20
  text 13 40 "Gross"
  field value_gross 13 50 20
  text 14  2 "Delivery"
  field delmeth 14 16 10
  field delmeth_desc 14 28 25
  text 15  2 "Payer ref"
  field payer_reference 15 16 10
  field payer_ref_desc 15 28 25
  text 16  2 "Payer resp"
  field payer_response 16 16 10
  field payer_response_desc 16 28 25
  text 17  2 "Reason"
  field delreason 17 16 10
  field delreason_desc 17 28 25
  text 14 56 "Ship note"
  field shipnote 14 67 1 init "Y"
  text 15 56 "Ship dept"
  field shipdept 15 67 2
  text 18  2 "Shippers"
  field shipper1 18 16 10
  field shipper1_name 18 28 33
  field shipper2 19 16 10
  field shipper2_name 19 28 33
  field shipper3 20 16 10
  field shipper3_name 20 28 33
  text 21  2 "Text"
  field shiptext 21 16 60
  text 22  2 "Appearance"
  field appear 22 16 60
end
form main1
  text  4 10 "Order number"
  field order 4 30 10
end
form main
  # Blank rows first: the line form stands over the order's header, whose
  # page count and amounts show through at the same places.
  text  2  1 "                                                                                "
  text  3  1 "                                                                                "
  text  4  1 "                                                                                "
  text  5  1 "                                                                                "
  text  6  1 "                                                                                "
  text  7  1 "                                                                                "
  text  8  1 "                                                                                "
  text  9  1 "                                                                                "
  text 10  1 "                                                                                "
  text 11  1 "                                                                                "
  text 12  1 "                                                                                "
  text 13  1 "                                                                                "
  text 14  1 "                                                                                "
  text 15  1 "                                                                                "
  text 16  1 "                                                                                "
  text 17  1 "                                                                                "
  text 18  1 "                                                                                "
  text 19  1 "                                                                                "
  text 20  1 "                                                                                "
  text 21  1 "                                                                                "
  text 22  1 "                                                                                "
  text  3  2 "Wh Product              Description"
  field qty_1_msg 3 47 12
  field qty_2_msg 3 60 11
  text  3 72 "S"
  array warehouse 4 2 2 8
  array product 4 5 20 8
  array description 4 26 20 8
  array allocated_qty 4 47 10 8
  array despatch_qty 4 60 10 8
  array back_ind 4 72 1 8
  text 13  2 "Value"
  text 13 40 "Gross"
  text 14  2 "Package    Description               Labels Type        Value"
  array package 15 2 10 8
  array package_desc 15 13 25 8
  array no_of_labels 15 39 5 8
  array label_type 15 46 1 8
  array det_value 15 50 14 8
  field no_of_labels_msg 23 2 30
  field label_type_msg 23 34 30
end
# The bulk run: the list of orders with their despatch dates, the progress
# of its despatch, and the choice of a transport load instead of a list.
form bulk
  text  3  2 "Order"
  text  3 14 "Customer"
  text  3 24 "Name"
  text  3 58 "Despatch date"
  array order 4 2 10 12
  array customer 4 14 8 12
  array name 4 24 30 12
  array date 4 58 8 12
  text 17  2 "Page"
  field page_number 17 7 3
  text 17 11 "of"
  field page_total 17 14 3
  field status_message 19 2 60
end
form bulk_progress
  text 21  2 "Despatching order"
  field order_no 21 20 10
  text 21 33 "Number"
  field number 21 40 8
end
form bulk_desp_by_load
  text  8 18 "                                          "
  text  9 18 " Despatch by load                         "
  text 10 18 "                                          "
  text 11 18 " Batch                                    "
  text 12 18 " Route                                    "
  text 13 18 " Delivery date                            "
  text 14 18 "                                          "
  field batch_no 11 34 8
  field route_no 12 34 8
  field del_date 13 34 8
end
form equip_progress
  field status 8 10 60
  text 10 10 "Contract"
  field contract_number 10 30 15
  text 11 10 "Coverage group"
  field coverage_group 11 30 10
  text 12 10 "Temporary system"
  field temp_system_number 12 30 10
  text 14 10 "Systems"
  field systems 14 30 6
  text 15 10 "Components"
  field components 15 30 6
  text 16 10 "Errors"
  field errors 16 30 6
end
form get_component
  text 18 10 "Component number"
  field component_number 18 30 10
end
form add_service
  text  5 10 "Service"
  field service_code 5 30 20
  text  7 10 "Quantity"
  field quantity 7 30 12
  field unit 7 44 10
  text  8 10 "Description"
  field short_desc 8 30 20
  field long_desc 9 30 40
  text 10 10 "Cost"
  field cost 10 30 14
  text 11 10 "VAT code"
  field vat_code 11 30 3
  field tran_msg_1 12 10 18
  field tran_code1 12 30 10
  field tran_msg_2 13 10 18
  field tran_code2 13 30 10
  field tran_msg_3 14 10 18
  field tran_code3 14 30 10
  text 15 10 "Package"
  field package 15 30 10
  field package_desc 15 42 25
  text 17 10 "List price"
  field list_price 17 30 14
  text 18 10 "Discount"
  field discount 18 30 20
  text 19 10 "Price"
  field price 19 30 14
  text 20 10 "Value"
  field value 20 30 14
  field geocode_msg 6 10 18
  field geocode 6 30 11
  field in_city_msg 6 44 14
  field in_city_ind 6 60 1
  field order_type_prompt 10 46 14
  field order_type 10 61 10
  field svat_code 11 35 3
  field taxability_prompt 11 42 14
  field taxability 11 57 10
  field excise_code_prompt 16 10 18
  field excise_code 16 30 3
  field use_code_prompt 16 42 9
  field use_code 16 52 10
end
