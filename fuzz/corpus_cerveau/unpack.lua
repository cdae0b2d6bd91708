local t
t = setmetatable({}, {__index = function(_, k) return table.unpack(t, 1, 3) end})
function decide(s) return table.unpack(t, 1, 3) end
