local function h(e) return xpcall(error, h, e) end
function decide(s) local ok, e = xpcall(error, h, 'x') error(tostring(e), 0) end
