local a, b
local mt = {__eq = function(x, y) return a == b end}
a = setmetatable({}, mt) b = setmetatable({}, mt)
function decide(s) return a == b end
