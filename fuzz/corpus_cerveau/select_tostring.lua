local t
t = setmetatable({}, {__name = 'x', __tostring = function() return (select(2, pcall(tostring, t))) end})
function decide(s) error(tostring(t), 0) end
