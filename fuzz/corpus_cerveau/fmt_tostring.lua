local t
t = setmetatable({}, {__tostring = function(x) return string.format('%s %s %s', 1, table.concat({tostring(t)}), 'z') end})
function decide(s) return tostring(t) end
