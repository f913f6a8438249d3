-- A Neovim session with quillet-lsp attached, run headless by CTest:
--   nvim --headless --clean -c "luafile neovim_session.lua"
-- with QUILLET_LSP naming the server and QUILLET_PROGRAM a program to open.
-- It checks from the client's side what the editor shows: diagnostics,
-- hover, definition, references, rename, formatting and a code action. It
-- ends Neovim with status 0 when all hold, 1 at the first that does not.

local failures = {}
local function check(what, ok, detail)
  if not ok then
    table.insert(failures, what .. (detail and (": " .. vim.inspect(detail)) or ""))
  end
end

local function finish()
  if #failures == 0 then
    io.stdout:write("neovim session: every check held\n")
    vim.cmd("qall!")
  else
    for _, f in ipairs(failures) do io.stderr:write("neovim session: " .. f .. "\n") end
    vim.cmd("cquit 1")
  end
end

local server = os.getenv("QUILLET_LSP")
local program = os.getenv("QUILLET_PROGRAM")

vim.cmd("edit " .. vim.fn.fnameescape(program))
local buf = vim.api.nvim_get_current_buf()
local client_id = vim.lsp.start_client({
  name = "quillet-lsp",
  cmd = { server },
  root_dir = vim.fn.fnamemodify(program, ":h"),
})
check("the client starts", client_id ~= nil)
if not client_id then finish() end
vim.lsp.buf_attach_client(buf, client_id)

-- The first diagnostics arrive after the document is opened.
local arrived = vim.wait(10000, function() return #vim.diagnostic.get(buf) > 0 end, 20)
check("diagnostics arrive", arrived)
local messages = {}
for _, d in ipairs(vim.diagnostic.get(buf)) do
  messages[#messages + 1] = string.format("%d:%d %s", d.lnum, d.col, d.message)
end
table.sort(messages)
check("the diagnostics", vim.deep_equal(messages, { "1:8 there is no line 99" }), messages)

local function position_params(line, character)
  return { textDocument = { uri = vim.uri_from_bufnr(buf) }, position = { line = line, character = character } }
end

local function request(method, params)
  local answers = vim.lsp.buf_request_sync(buf, method, params, 5000)
  local answer = answers and answers[client_id]
  check(method .. " is answered", answer ~= nil and answer.err == nil, answer and answer.err)
  return answer and answer.result
end

local hover = request("textDocument/hover", position_params(1, 4))
check("hover on GOTO", hover and hover.contents and hover.contents.value == "GOTO — F1 92", hover)

local definition = request("textDocument/definition", position_params(2, 10))
local target = definition and (definition.range or (definition[1] and definition[1].range))
check("definition of GOSUB 10", target and target.start.line == 0, definition)

local references = request("textDocument/references",
  vim.tbl_extend("force", position_params(0, 0), { context = { includeDeclaration = false } }))
check("references to line 10", references and #references == 1 and references[1].range.start.line == 2, references)

local client = vim.lsp.get_client_by_id(client_id)
local edit = request("textDocument/rename", vim.tbl_extend("force", position_params(0, 0), { newName = "12" }))
if edit then vim.lsp.util.apply_workspace_edit(edit, client.offset_encoding) end
local lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false)
check("rename moves line 10 and the GOSUB to it", lines[1]:sub(1, 3) == "12 " and lines[3] == "30 GOSUB 12", lines)

local formatted = request("textDocument/formatting",
  { textDocument = { uri = vim.uri_from_bufnr(buf) }, options = { tabSize = 4, insertSpaces = true } })
if formatted then vim.lsp.util.apply_text_edits(formatted, buf, client.offset_encoding) end
lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false)
check("formatting lays line 12 out as the machine lists it", lines[1] == "   12 PRINT \"HI\"", lines)

local actions = request("textDocument/codeAction", {
  textDocument = { uri = vim.uri_from_bufnr(buf) },
  range = { start = { line = 0, character = 0 }, ["end"] = { line = 0, character = 0 } },
  context = { diagnostics = {} },
})
local renumber
for _, a in ipairs(actions or {}) do
  if a.title == "Renumber the program" then renumber = a end
end
check("the action to renumber the program is offered", renumber ~= nil, actions)
if renumber and renumber.edit then vim.lsp.util.apply_workspace_edit(renumber.edit, client.offset_encoding) end
lines = vim.api.nvim_buf_get_lines(buf, 0, -1, false)
check("renumbering gives 10, 20, 30", lines[1] == "   10 PRINT \"HI\"" and lines[2] == "   20 GOTO 99"
  and lines[3] == "   30 GOSUB 10", lines)

vim.lsp.stop_client(client_id)
vim.wait(2000, function() return vim.lsp.get_client_by_id(client_id) == nil end, 20)
finish()
