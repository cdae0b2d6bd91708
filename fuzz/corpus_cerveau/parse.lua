function decide(s) local f, e = load('return ' .. string.rep('(', 300) .. '1' .. string.rep(')', 300)) error(e, 0) end
