-- Starts mirel lsp for the buffer, waits for its diagnostics, asks for the
-- hover over the first name and writes both to $OUT, then quits.
local out = {}
local function finish()
  local f = io.open(os.getenv("OUT"), "w")
  f:write(table.concat(out, "\n") .. "\n")
  f:close()
  vim.cmd("qall!")
end
vim.defer_fn(function()
  table.insert(out, "timed out")
  finish()
end, 30000)

vim.api.nvim_create_autocmd("VimEnter", { callback = function()
local buffer = vim.api.nvim_get_current_buf()
local client = vim.lsp.start_client({
  name = "mirel",
  cmd = { os.getenv("MIREL"), "lsp", "--lang", "en" },
  root_dir = vim.fn.expand("%:p:h"),
  handlers = {
    ["textDocument/publishDiagnostics"] = function(_, result)
      for _, d in ipairs(result.diagnostics) do
        table.insert(out, string.format("diagnostic %d:%d %s %s", d.range.start.line + 1,
          d.range.start.character + 1, d.code, d.message))
      end
      vim.lsp.buf_request(buffer, "textDocument/hover",
        { textDocument = { uri = vim.uri_from_bufnr(buffer) }, position = { line = 0, character = 5 } },
        function(_, hover)
          table.insert(out, "hover " .. hover.contents.value:gsub("\n", " | "))
          finish()
        end)
    end,
  },
})
vim.lsp.buf_attach_client(buffer, client)
end })
