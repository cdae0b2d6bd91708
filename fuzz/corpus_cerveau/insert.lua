local t
t = setmetatable({}, {__index = function(_, k) table.insert(t, 1) return nil end, __newindex = function(t, k, v) rawset(t, k, v) end})
function decide(s) table.insert(t, 1) end
