// The game stage after the first stage of a cycle: a close the player
// allowed as that stage ended (the game page had just been found) ends the
// launcher; the game does not start in a main window made again.

#include <gtest/gtest.h>

#include "launcher/core/LoopState.h"
#include "launcher/core/win32/GameWindow.h"
#include "launcher/core/win32/Stages.h"
#include "ui/frame/win32/FrameWindowTestSupport.h"
#include "ui/main/MainWindow.h"

using namespace Orvex;
using namespace Orvex::Testing;

namespace {

class GameStageTest : public FrameWindowTest {
 protected:
  GameStageTest() {
    LoopState::Get() = LoopState();
    DropQuit();
  }
  ~GameStageTest() override {
    if (GameWindowExists()) DestroyGameWindow();
    MainWindow::Get().Destroy();
    MainWindow::Get().DestroyMenus();
    LoopState::Get() = LoopState();
    DropQuit();
  }
};

}  // namespace

TEST_F(GameStageTest, AClosedLauncherDoesNotStartTheGame) {
  // The page stage found the game page; the close was then allowed, and
  // the main window went with it.
  LoopState& loop = LoopState::Get();
  loop.mGameStage = 2;
  loop.mExitState = _EXIT_USER_CLOSED;
  ASSERT_EQ(MainWindow::Get().Handle(), nullptr);
  // A pump that started anyway would end at once.
  ::PostQuitMessage(0);

  EXPECT_FALSE(RunGameStage());
  EXPECT_EQ(MainWindow::Get().Handle(), nullptr);
  EXPECT_FALSE(GameWindowExists());
  EXPECT_EQ(loop.mExitState, _EXIT_USER_CLOSED);
}
