local t = setmetatable({}, {__tostring = function(t) return string.format('%s', t) end})
function decide(s) return string.format('%s', t) end
