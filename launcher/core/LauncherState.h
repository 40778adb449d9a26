#pragma once

#include "engine/common/Array.h"
#include "engine/common/String.h"
#include "engine/common/Types.h"

namespace Orvex {

class FrameWindow;
class MainWindow;
class WebPage;

// A web page of the launcher with its id (-1: the page of frame window 0).
struct PageEntry {
  _long mId = 0;
  WebPage* mPage = _null;
  _bool operator==(const PageEntry& other) const { return mId == other.mId && mPage == other.mPage; }
};

// Insets of the game window in the main window's client area.
struct GameMargins {
  _long mLeft = 0;
  _long mTop = 0;
  _long mRight = 0;
  _long mBottom = 0;
};

// Geometry and skin of the IM window and its video twin.
struct IMWindowSettings {
  _long mX = 0;
  _long mY = 0;
  _long mWidth = 0;
  _long mHeight = 0;
  _dword mBorderColor = 0;
  _dword mTitleColor = 0;
  String mTitleFont;
  String mTitleSuffix;
  String mTitleBackground;
  String mCloseNormal;
  String mCloseHover;
  _long mCloseTop = 0;    // below the top frame
  _long mCloseRight = 0;  // left of the right frame
};

// The server-data request, in the order the script gives it.
struct InfoServerSettings {
  String mUrlTemplate;
  String mParameterName;
  String mAlternativeParameterName;
  String mStatusKey;
  String mStatusValue;
  String mSignatureTemplate;
};

// Names of server-data fields named by the custom menu methods.
struct CustomMenuKeys {
  String mUserNameField;    // user menu
  String mUserLogoutField;  // user menu
  String mServerKey;        // drop-down menu
  String mServerNameKey;    // drop-down menu
  String mServerUrlKey;     // drop-down menu
  String mServerIdKey;      // drop-down menu
  String mIMKey1;           // IM menu
  String mIMKey2;           // IM menu
};

// An entry of the launcher's command table: a menu-bar item (shown in the
// main window's menu bar) or a custom title-bar item or button.
struct LauncherCommand {
  _long mId = 0;
  String mText;
  String mAddress;
  _word mBitmap = 0;  // a bitmap resource shown instead of the text
  _bool mRight = _false;
  _bool mCustom = _false;  // drawn in the title bar, not in the menu bar
  _bool operator==(const LauncherCommand& other) const {
    return mId == other.mId && mText == other.mText && mAddress == other.mAddress;
  }
};

// The number of frame-window slots (ids 0 to 6 with fixed roles).
const _dword _FRAME_COUNT = 7;

// The process-wide record of every script-set launcher setting. Exactly one
// instance exists: it is constructed before the entry function runs and
// destroyed after it returns. A second construction is reported
// ("sSingleton == _null") and does not replace the first.
class LauncherState {
 public:
  LauncherState();
  ~LauncherState();
  LauncherState(const LauncherState&) = delete;
  LauncherState& operator=(const LauncherState&) = delete;

  // The process's instance.
  static LauncherState& Get() { return sSingleton != _null ? *sSingleton : Instance(); }

  _long mPendingConfirm = 0;  // 0 none, 1 exit, 2 clean cache, 3 refresh
  String mTitle;
  String mAppName;
  String mFileName;  // follows mAppName while empty
  String mExeName;   // the running program's file name, with extension
  String mCmd;       // the command line after the program name
  String mStartURL;
  String mLoaderPath;
  String mPromptCaption;
  String mCleanCachePrompt;
  String mExitPrompt;
  String mIMTitle;
  String mBossKeyPrompt;
  String mSameServerPrompt;
  _dword mMainStyle = 0x71;  // main-window style bits; 0x100 = show maximised
  _long mWidth = 1200;
  _long mHeight = 900;
  _bool mUseCurrentPath = _false;
  _bool mShortcutWanted = _false;
  _long mAppSize = 900;      // MB
  _long mAppTimeout = 3000;  // ms
  _bool mAbort = _false;
  _long mMcType = 0;  // 0 web stage, 1 frame stage, 2 loader stage
  String mPluginSetupURL;
  String mUpgradeURL;
  String mUpgradeMD5URL;
  _long mStartMode = 0;  // 0 normal, 1 copy, 2 delete
  String mStartPath;
  String mReportURL;
  String mHallURL;
  String mHallArgs;
  String mFirstPageURL;
  IMWindowSettings mIMWindow;
  GameMargins mGameMargins;
  InfoServerSettings mInfoServer;
  CustomMenuKeys mCustomMenuKeys;
  _long mBossKey = 0;  // low byte virtual key, second byte modifier flags
  _bool mBossKeyEnabled = _false;
  _bool mAppAutoStart = _false;
  String mPassArgs;
  String mExitURL;
  String mLogoffURL;
  String mKickFunc;
  _handle mQQGameModule = _null;
  void* mQQGameClient = _null;
  MainWindow* mMainWindow = _null;
  FrameWindow* mFrames[_FRAME_COUNT] = {};
  Array<PageEntry> mPages;
  Array<LauncherCommand> mCommands;
  Array<String> mLoaderParams;  // name=value
  Array<String> mFrameURLs;
  Array<String> mQuietURLs;

  // The current directory at entry, kept for the protected-store move.
  String mStartupDirectory;

 private:
  static LauncherState* sSingleton;
  // The one instance itself (Get is read on every property access).
  static LauncherState& Instance();
};

}  // namespace Orvex
