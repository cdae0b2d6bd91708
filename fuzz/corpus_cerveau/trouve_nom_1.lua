local t = setmetatable({}, {__sointrtg = function(t) return tostring(t) end})
function decide(s) return tostring(t) end
