local t
t = setmetatable({}, {__concat = function(a, b) return t .. 'x' end})
function decide(s) return t .. 'x' end
