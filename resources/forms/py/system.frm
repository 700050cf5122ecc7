# The search of an employee window.
form search
  field prompt 20 20 16
  field employee_code 20 37 10
end
