local function r() local f, e = load(r) if not f then error(e, 0) end return nil end
function decide(s) local f, e = load(r) error(e, 0) end
