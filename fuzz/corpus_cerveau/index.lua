local t = setmetatable({}, {__index = function(t, k) return t[k] end})
function decide(s) return t.x end
