-- The launcher's default script, embedded in the program as LAUNCHER.LUA.
-- It runs once per start, after an optional config.lua, and configures the
-- launcher for one operator's game: identity, the command-line switches of
-- the upgrade chain, the skin of the main window and of the frame windows,
-- the title-bar menu, the loader and the first page.
--
-- Operator settings: each one is taken from a global table `operator` when
-- config.lua defines one and gives the field, otherwise from the defaults
-- below (the demo operator site).

local defaults = {
  downloadCentreURL = "http://127.0.0.2:8718/download?s=",
  entryURL = "http://127.0.0.2:8718/entry",
  logoutURL = "http://127.0.0.2:8718/logout",
  serverListURL = "http://127.0.0.2:8718/servers",
  serverList2URL = "",
  gamePageURL = "http://127.0.0.2:8718/game/",
  gamePage2URL = "http://127.0.0.2:8718/game2/",
  websiteURL = "http://127.0.0.2:8718/site",
  forumURL = "http://127.0.0.2:8718/forum",
  chargeURL = "http://127.0.0.2:8718/charge",
  faqURL = "http://127.0.0.2:8718/faq",
  pluginInstallerURL = "http://127.0.0.2:8718/files/orvexsetup.exe",
  buildURL = "http://127.0.0.2:8718/files/micro-client.exe",
  gameTitle = "演示游戏",
  shortName = "demogame",
}

local site = {}
for name, value in pairs(defaults) do
  local given = type(operator) == "table" and operator[name] or nil
  site[name] = type(given) == "string" and given or value
end

local MSG_CS, MSG_LOGOFF, MSG_SETBOSS, MSG_CONFIRM, MSG_CLOSEFRM, MSG_SETUPPLUGIN = 1124, 1125, 1126, 1127, 1128, 1129
local HAND, ARROW = 1, 0

-- Every occurrence of a plain word removed from a text.
local function removeAll(text, word)
  local parts, from = {}, 1
  while true do
    local first, last = text:find(word, from, true)
    if not first then break end
    parts[#parts + 1] = text:sub(from, first - 1)
    from = last + 1
  end
  parts[#parts + 1] = text:sub(from)
  return table.concat(parts)
end

-- A click handler for a button, when the button was made.
local function onClick(button, handler)
  if button then button.onClick = handler end
end

local function endsWith(text, ending)
  return #text >= #ending and text:sub(-#ending) == ending
end

-- 1. Identity.
_launcher.title = site.gameTitle
_launcher.appName = site.shortName
_launcher.useCurrentPath = false

-- 2 to 5. The switches of the upgrade chain and of the plug-in registration.
local args = _launcher.cmd
if not args:lower():find("/noshortcut", 1, true) then
  _launcher:createShortcut(_launcher.title)
else
  args = removeAll(args, "/noshortcut")
  _launcher.passArgs = "/noshortcut"
end
if args:lower():find("/regserver", 1, true) then
  _launcher:abort()
  return
end
if args:lower():find("/copy", 1, true) then
  _launcher:copyTo(removeAll(args, "/copy "))
  args = ""
end
if args:lower():find("/delete", 1, true) then
  _launcher:deleteFile(removeAll(args, "/delete "))
  args = ""
end

-- 6. The main window and its title-bar buttons.
_launcher.resizable = true
_launcher.maximAtStart = true
_launcher.borderWidth = 2
_launcher.borderColor = 0x806142
_launcher:setMinSize(970, 700)
_launcher:setCustomMenuBarMargins(24, 150, 97, 2)
_launcher:setCustomTitleBarIcon("logo.png")
_launcher:setCustomTitleBarBackground("bg_top_l.png", "bg_top_m.png", "bg_top_r.png")
_launcher:addCustomTrayButton(4, "tray01.png", "tray02.png", "tray03.png")
_launcher:addCustomMinButton(3, "mini01.png", "mini02.png", "mini03.png")
_launcher:addCustomMaxButton(2, "max01.png", "max02.png", "max03.png")
_launcher:addCustomRestoreButton(2, "restore01.png", "restore02.png", "restore03.png")
_launcher:addCustomCloseButton(1, "gameclose01.png", "gameclose02.png", "gameclose03.png")

-- 7. The title-bar menu.
_launcher:addCustomURLMenu(false, 1, 0, "", "user.png", "user.png", "user.png", "欢迎登录!", 3, "blur.png")
_launcher:addCustomUserMenu(false, 2, "", "", "", "", "user_name", "logout_url", 2, "blur.png")
_launcher:addCustomDropDownMenu(false, 3, "drop01.png", "drop02.png", "drop03.png",
  "server_name", "server_name", "server_url", "")
_launcher:addCustomIMMenu(true, 7, "button_im_up.png", "button_im_hover.png", "button_im_up.png", "VIP专线",
  "gsurl", "", 2, "blur.png", "blur.png")
_launcher:addCustomRefreshMenu(true, 6, "button_refresh_up.png", "button_refresh_hover.png",
  "button_refresh_up.png", "刷新", 2, "blur.png")
_launcher:addCustomURLMenu(true, 3, 0, site.websiteURL, "button_web_up.png", "button_web_hover.png",
  "button_web_up.png", "官网", 2, "blur.png")
_launcher:addCustomURLMenu(true, 2, 0, site.forumURL, "button_bbs_up.png", "button_bbs_hover.png",
  "button_bbs_up.png", "论坛", 2, "blur.png")
_launcher:addCustomBossMenu(true, 1, "BUTTON_BOSS_UP.png", "BUTTON_BOSS_hover.png", "BUTTON_BOSS_UP.png",
  "老板键", 2, "blur.png")

-- 8. Frame window 0, the start window.
local screenWidth, screenHeight = _launcher.screenWidth, _launcher.screenHeight
_launcher:resize(screenWidth / 2 - 600, screenHeight / 2 - 390, 1200, 780, 0)
_launcher:setBackground("bg.png", 0)
_launcher:addCloseButton(1146, 148, 56, 45, "close1.png", "close2.png", "close3.png", 0)
_launcher:addMinimizeButton(1106, 132, 40, 38, "min1.png", "min2.png", "min3.png", 0)
onClick(_launcher:addUserButton(978, 692, 76, 29, "clear1.png", "clear2.png", "clear1.png", HAND, 0),
  function() _launcher:cleanCache() end)
local links = {
  {632, "web", site.websiteURL},
  {752, "charge", site.chargeURL},
  {872, "bbs", site.forumURL},
  {992, "faq", site.faqURL},
}
for _, link in ipairs(links) do
  local x, image, url = link[1], link[2], link[3]
  onClick(_launcher:addUserButton(x, 222, 110, 35, image .. "1.png", image .. "2.png", image .. "3.png", HAND, 0),
    function() _launcher:browse(url) end)
end

-- 9. The boss-key window.
_launcher:newFrameWin(2, "老板键", screenWidth / 2 - 174, screenHeight / 2 - 82, 349, 164, 2)
_launcher:setBackground("setboss_bg.png", 2)
onClick(_launcher:addUserButton(244, 54, 70, 26, "ok1.png", "ok2.png", "ok3.png", ARROW, 2),
  function() _launcher:sendMsg(MSG_SETBOSS, 2, 0) end)
_launcher:addCloseButton(330, 3, 19, 19, "setboss_close1.png", "setboss_close2.png", "setboss_close3.png", 2)
_launcher:addCheckBox(0, 136, 102, 15, 15, 2)
_launcher:addHotkeyBox(0, 134, 54, 100, 26, "黑体", 0xfff064, 12, 0xffff00, 2)

-- 10. The plug-in window.
_launcher:newFrameWin(4, _launcher.title, screenWidth / 2 - 277, screenHeight / 2 - 137, 554, 275, 0)
_launcher:setBackground("plugin1_bg.png", 4)
onClick(_launcher:addUserButton(290, 172, 128, 31, "install1.png", "install2.png", "install3.png", ARROW, 4),
  function() _launcher:sendMsg(MSG_SETUPPLUGIN, 4, 0) end)
_launcher:addCloseButton(518, 40, 20, 18, "plugin_close1.png", "plugin_close2.png", "plugin_close3.png", 4)

-- 11. The plug-in progress window.
_launcher:newFrameWin(5, _launcher.title, screenWidth / 2 - 277, screenHeight / 2 - 137, 554, 275, 0)
_launcher:setBackground("plugin2_bg.png", 5)
_launcher:addCloseButton(518, 40, 20, 18, "plugin_close1.png", "plugin_close2.png", "plugin_close3.png", 5)
_launcher:addCloseButton(0, 33, 356, 205, "", "", "", 5)

-- 12. The copy window.
_launcher:newFrameWin(6, _launcher.title, screenWidth / 2 - 275, screenHeight / 2 - 137, 550, 275, 1)
_launcher:setBackground("copybg.png", 6)
_launcher:addCloseButton(518, 40, 20, 18, "plugin_close1.png", "plugin_close2.png", "plugin_close3.png", 6)
_launcher:addProgressBar(0, 283, 162, 165, 14, "黑体", 0xffffff, 14, 1, "copypg1.png", "copypg2.png", 6)

-- 13. A starting copy of the loader, and the game pages.
_launcher:setLoader("tavrine.lod", false)
_launcher:setQuietURLs(site.gamePageURL, site.gamePage2URL, "", "")

-- 14. The first page: from the command line, or from the program's name.
local function exitURL()
  return site.serverListURL .. "?_t=" .. string.format("%.0f", _launcher.tick)
end
local function framePages()
  _launcher:setFrameURLs(site.entryURL, site.logoutURL, site.serverListURL, site.serverList2URL)
end
local function showPage(url)
  _launcher:addWebWindow(446, 284, 680, 370, url, 2, true, 0)
end

if #args > 3 then
  local start = args:match("^[^ ]*")
  local isFramePage = false
  for _, url in ipairs({site.entryURL, site.logoutURL, site.serverListURL, site.serverList2URL}) do
    if url ~= "" and start:find(url, 1, true) then isFramePage = true end
  end
  if isFramePage then
    framePages()
    _launcher:setExitURL(exitURL())
    showPage(start)
  else
    _launcher:startGame(start)
  end
else
  local name = _launcher.exeName:gsub("%[%d%]", "")
  local code = nil
  local dash = name:find("-", 1, true)
  if dash and endsWith(name, ".exe") then code = name:sub(dash + 1, -5) end
  if code == "" then code = nil end
  framePages()
  _launcher:setFrameURLs(site.downloadCentreURL, "", "", "")
  _launcher:setExitURL(exitURL())
  _launcher:checkMC(site.buildURL, site.buildURL .. ".md5")
  if code then
    showPage(site.downloadCentreURL .. code)
  else
    local entry = site.entryURL
    local underscore = name:match(".*()_")
    if underscore and endsWith(name, ".exe") then
      local channel = name:sub(underscore + 1, -5)
      entry = entry .. "?eno=" .. channel:sub(1, 10) .. "&mac=" .. _launcher:getMACAddress()
    end
    showPage(entry)
  end
end

-- 15. The browser plug-in's setup program.
_launcher:setupPlugin(site.pluginInstallerURL)

-- 16. The main window's size, by the screen's pixel count.
local sizes = {
  [480000] = {800, 500},
  [786432] = {1000, 700},
  [997056] = {1000, 800},
  [1228800] = {1100, 900}, [1310720] = {1100, 900},
  [921600] = {1150, 650}, [983040] = {1150, 650}, [1024000] = {1150, 650}, [1044480] = {1150, 650},
  [1049088] = {1350, 850}, [1296000] = {1350, 850}, [1440000] = {1350, 850},
  [1638400] = {1350, 850}, [1764000] = {1350, 850}, [2073600] = {1350, 850},
}
if not screenWidth or not screenHeight or screenWidth == 0 or screenHeight == 0 then
  _launcher.width, _launcher.height = 700, 550
else
  local size = sizes[screenWidth * screenHeight] or {1000, 700}
  _launcher.width, _launcher.height = size[1], size[2]
end
