local t
t = setmetatable({}, {__index = function(_, k) return string.rep(t[k], 2, ',') end})
function decide(s) return t.x end
