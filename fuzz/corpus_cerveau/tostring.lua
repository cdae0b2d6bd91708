local t = setmetatable({}, {__tostring = function(t) return tostring(t) end})
function decide(s) return tostring(t) end
