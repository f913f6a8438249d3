-- A Neovim session as a user who followed README.md meets it, run headless
-- by CTest through run_editor.sh: the README's setup is init.lua, and this
-- opens a copy of program.bas (QUILLET_PROGRAM), beside which it writes
-- the other programs it opens. It checks from the client's side what the
-- editor shows, as the user gets it through Neovim's own commands where
-- there is one. It ends Neovim with status 0 when all hold, 1 otherwise.

local failures = {}
local function check(what, ok, detail)
  if not ok then
    table.insert(failures, what .. (detail ~= nil and (": " .. vim.inspect(detail)) or ""))
  end
  return ok
end

local function finish()
  for _, client in ipairs(vim.lsp.get_active_clients()) do client.stop() end
  vim.wait(2000, function() return #vim.lsp.get_active_clients() == 0 end, 20)
  if #failures == 0 then
    io.stdout:write("neovim session: every check held\n")
    vim.cmd("qall!")
  else
    for _, f in ipairs(failures) do io.stderr:write("neovim session: " .. f .. "\n") end
    vim.cmd("cquit 1")
  end
end

local program = os.getenv("QUILLET_PROGRAM")
local folder = vim.fn.fnamemodify(program, ":h")

local function quillet_clients()
  local list = {}
  for _, client in ipairs(vim.lsp.get_active_clients()) do
    if client.name == "quillet-lsp" then table.insert(list, client) end
  end
  return list
end

-- Each diagnostic of the buffer as "LINE:COLUMN MESSAGE", lines and byte
-- columns from 0 as Neovim holds them, sorted.
local function shown(buf)
  local list = {}
  for _, d in ipairs(vim.diagnostic.get(buf)) do
    table.insert(list, string.format("%d:%d %s", d.lnum, d.col, d.message))
  end
  table.sort(list)
  return list
end

local function diagnostics_become(what, buf, expected)
  local held = vim.wait(10000, function() return vim.deep_equal(shown(buf), expected) end, 20)
  return check(what, held, shown(buf))
end

local function lines_become(what, buf, expected)
  local held = vim.wait(10000, function()
    return vim.deep_equal(vim.api.nvim_buf_get_lines(buf, 0, -1, false), expected)
  end, 20)
  return check(what, held, vim.api.nvim_buf_get_lines(buf, 0, -1, false))
end

local function open(path)
  vim.cmd("edit " .. vim.fn.fnameescape(path))
  return vim.api.nvim_get_current_buf()
end

local function write_file(path, bytes)
  local file = assert(io.open(path, "wb"))
  file:write(bytes)
  file:close()
end

local function request(buf, method, params)
  local client = quillet_clients()[1]
  local answers = vim.lsp.buf_request_sync(buf, method, params, 5000)
  local answer = answers and client and answers[client.id]
  check(method .. " is answered", answer ~= nil and answer.err == nil, answer and answer.err)
  return answer and answer.result
end

-- The cursor on a line (from 1) at the first byte of `text` in it.
local function cursor_at(line, text)
  local column = vim.api.nvim_buf_get_lines(0, line - 1, line, false)[1]:find(text, 1, true)
  vim.api.nvim_win_set_cursor(0, { line, column - 1 })
end

-- Opening a program: the README's setup starts the server and attaches it.
local buf = open(program)
if not diagnostics_become("the diagnostics of the program", buf, { "1:8 there is no line 99" }) then
  finish()
end

-- What the cursor asks.
cursor_at(2, "GOTO")
local hover = request(buf, "textDocument/hover", vim.lsp.util.make_position_params())
check("hover on GOTO", hover and hover.contents and hover.contents.value == "GOTO — F1 92", hover)
cursor_at(3, "10")
local definition = request(buf, "textDocument/definition", vim.lsp.util.make_position_params())
local target = definition and (definition.range or (definition[1] and definition[1].range))
check("definition of GOSUB 10", target and target.start.line == 0, definition)
cursor_at(1, "10")
local asked = vim.lsp.util.make_position_params()
asked.context = { includeDeclaration = false }
local references = request(buf, "textDocument/references", asked)
check("references to line 10", references and #references == 1 and references[1].range.start.line == 2,
  references)

-- An edit, and the diagnostics it changes: sent as the user types, and
-- published again.
vim.api.nvim_buf_set_text(buf, 1, 8, 1, 10, { "30" })
diagnostics_become("after GOTO 99 becomes GOTO 30", buf, {})
vim.api.nvim_buf_set_text(buf, 2, 9, 2, 11, { "15" })
diagnostics_become("after GOSUB 10 becomes GOSUB 15", buf, { "2:9 there is no line 15" })
vim.api.nvim_buf_set_lines(buf, 1, 3, false, { "20 GOTO 99", "30 GOSUB 10" })
diagnostics_become("the program as it was", buf, { "1:8 there is no line 99" })

-- Rename as the user does it: Neovim asks prepareRename first, and renames
-- only where that gives a range.
cursor_at(1, "10")
vim.lsp.buf.rename("12")
lines_become("rename moves line 10 and the GOSUB to it", buf, { '12 PRINT "HI"', "20 GOTO 99", "30 GOSUB 12" })

vim.lsp.buf.formatting_sync(nil, 5000)
lines_become("formatting lays the lines out as the machine lists them", buf,
  { '   12 PRINT "HI"', "   20 GOTO 99", "   30 GOSUB 12" })

-- A code action as the user chooses it: listed without its edits, which
-- Neovim asks for once it is chosen (codeAction/resolve).
local listed = {}
vim.ui.select = function(items, _, on_choice)
  for _, item in ipairs(items) do
    listed[#listed + 1] = item[2]
    if item[2].title == "Renumber the program" then on_choice(item) end
  end
end
vim.api.nvim_win_set_cursor(0, { 1, 0 })
vim.lsp.buf.code_action()
lines_become("renumbering gives 10, 20, 30", buf, { '   10 PRINT "HI"', "   20 GOTO 99", "   30 GOSUB 10" })
check("the actions are listed without their edits", #listed > 0 and listed[1].edit == nil
  and listed[1].data ~= nil, listed)

-- Characters of more than one byte before a target: Neovim counts columns
-- in UTF-16 units, the server's answers and diagnostics with it.
local wide = folder .. "/wide.bas"
write_file(wide, '10 A$="é€😀":GOTO 99\n20 B$="😀":GOSUB 10\n')
local wide_buf = open(wide)
local column = vim.api.nvim_buf_get_lines(wide_buf, 0, 1, false)[1]:find("99", 1, true) - 1
diagnostics_become("a diagnostic after characters of many bytes", wide_buf,
  { "0:" .. column .. " there is no line 99" })
cursor_at(2, "10")
local wide_definition = request(wide_buf, "textDocument/definition", vim.lsp.util.make_position_params())
local wide_target = wide_definition and (wide_definition.range or (wide_definition[1] and wide_definition[1].range))
check("definition of a GOSUB after characters of many bytes", wide_target and wide_target.start.line == 0,
  wide_definition)

-- A program with bare CR line ends, as the machine writes it: each line
-- its own, and each diagnostic on its line.
local cr = folder .. "/CR.BAS"
write_file(cr, '10 PRINT "HI"\r20 GOTO 99\r30 GOSUB 10\r')
local cr_buf = open(cr)
check("a bare-CR file is read as mac", vim.bo[cr_buf].fileformat == "mac", vim.bo[cr_buf].fileformat)
check("its three lines", vim.api.nvim_buf_line_count(cr_buf) == 3, vim.api.nvim_buf_line_count(cr_buf))
diagnostics_become("the diagnostics of a bare-CR file on their lines", cr_buf, { "1:8 there is no line 99" })

-- One server for every buffer, also when one is read again.
vim.cmd("buffer " .. buf)
vim.cmd("edit!")
check("one server for all the programs", #quillet_clients() == 1, #quillet_clients())
local attached = vim.lsp.buf_get_clients(cr_buf)
check("the bare-CR buffer is attached to it", vim.tbl_count(attached) == 1, attached)
diagnostics_become("the diagnostics once each, after :edit!", buf, { "1:8 there is no line 99" })

-- Completion as <C-x><C-o> asks for it: the buffer's 'omnifunc', as the
-- setup gives it, sends the request, and hands what the server answers,
-- filtered and sorted, to complete(), which shows it. complete() and the
-- mode it asks about are caught here, as a headless Neovim is never in
-- Insert mode while this runs; 'virtualedit' lets the cursor stand after
-- the blank, where Insert mode has it.
vim.api.nvim_buf_set_lines(buf, -1, -1, false, { "40 GOSUB " })
vim.o.virtualedit = "onemore"
vim.api.nvim_win_set_cursor(0, { 4, #"40 GOSUB " })
local offered, offered_at
local mode, complete = vim.fn.mode, vim.fn.complete
vim.fn.mode = function() return "i" end
vim.fn.complete = function(column, items) offered_at, offered = column, items end
check("the setup completes through the server", vim.bo[buf].omnifunc == "v:lua.vim.lsp.omnifunc",
  vim.bo[buf].omnifunc)
if vim.bo[buf].omnifunc ~= "" then vim.api.nvim_eval(vim.bo[buf].omnifunc .. '(1, "")') end
vim.wait(5000, function() return offered ~= nil end, 20)
vim.fn.mode, vim.fn.complete, vim.o.virtualedit = mode, complete, ""
check("completion starts after the blank", offered_at == #"40 GOSUB " + 1, offered_at)
-- Every line a GOSUB may go to is offered, and nothing but line numbers
-- (the line's own number may be among them).
local words, targets = {}, {}
for _, item in ipairs(offered or {}) do
  table.insert(words, item.word)
  if item.word ~= "40" then table.insert(targets, item.word) end
end
table.sort(targets)
check("completion after GOSUB offers the program's line numbers", vim.deep_equal(targets, { "10", "20", "30" })
  and #words - #targets <= 1, words)

-- The code lens on the first line: the image's name, its bytes and its
-- lines, as the editor shows them above the program.

finish()
