/*
 * Defines the single launcher state, whose constructor sets the default prompts and registers the
 * object in sSingleton.
 */
#include "launcher/core/LauncherState.h"

#include "engine/common/Assert.h"

namespace Orvex {

LauncherState* LauncherState::sSingleton = _null;

namespace {
// The one instance, alive around the entry function.
LauncherState sLauncherState;
}  // namespace

LauncherState::LauncherState()
    : mPromptCaption(u"提示"),
      mCleanCachePrompt(u"确定清理游戏缓存数据吗？"),
      mExitPrompt(u"是否确定退出微端？"),
      mIMTitle(u"VIP专线"),
      mBossKeyPrompt(u"设置的老板键太简单，请至少使用Ctrl，Alt或Shift中的一个键"),
      mSameServerPrompt(u"当前服与要切换的服一致，继续将导致游戏界面刷新，请确认是否继续？") {
  if (OV_ASSERT(sSingleton == _null)) sSingleton = this;
}

LauncherState::~LauncherState() {
  // A rejected second instance must not clear the first one's registration.
  if (sSingleton == this) sSingleton = _null;
}

// Get falls back to this while sSingleton is null.
LauncherState& LauncherState::Instance() { return sLauncherState; }

}  // namespace Orvex
