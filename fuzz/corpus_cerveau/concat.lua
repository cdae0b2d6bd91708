local t = setmetatable({}, {__index = function(t, k) return table.concat(t, ',', 1, 2) end})
function decide(s) return table.concat(t, ',', 1, 2) end
