local f
local mt = {__close = function() f() end}
f = function() local x <close> = setmetatable({}, mt) end
function decide(s) f() end
