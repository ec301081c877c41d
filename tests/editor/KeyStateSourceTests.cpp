/*
 * Checks that a scoped key-state source replaces the one before it while alive, is asked afresh on
 * every read, and hands back to the outer source, then the platform's, as scopes end.
 */
#include "editor/AutomationEditorBase.h"
#include "editor/KeyStateSource.h"

#include <gtest/gtest.h>

namespace
{
using ombAaxAutomation::KeyState;

TEST (KeyStateSource, IsAskedAgainOnEveryReadAndRestoredWhenReplacementsEnd)
{
    int reads = 0;
    KeyState ctrlOnly;
    ctrlOnly.ctrl = true;
    ctrlOnly.leftButton = true;

    {
        ombAaxAutomation::ScopedKeyStateSource outer ([&] { ++reads; return ctrlOnly; });

        {
            auto ctrlWin = ctrlOnly;
            ctrlWin.windowsKey = true;
            ombAaxAutomation::ScopedKeyStateSource inner ([ctrlWin] { return ctrlWin; });
            // Ctrl with the Windows key held reads as a gesture; this read comes from the inner
            // source alone.
            EXPECT_EQ (ombAaxAutomation::getAutomationModifierMode(), ombAaxAutomation::gesture);
        }

        EXPECT_EQ (ombAaxAutomation::getAutomationModifierMode(), ombAaxAutomation::notAGesture);
        EXPECT_EQ (ombAaxAutomation::getAutomationModifierMode(), ombAaxAutomation::notAGesture);
        // Two reads made two calls, so nothing is cached, and the inner scope's read never reached
        // the outer source.
        EXPECT_EQ (reads, 2);
    }

    // Back on the platform's source, whose Windows key never reads as held outside Windows.
    EXPECT_FALSE (ombAaxAutomation::readKeyState().windowsKey);
    EXPECT_EQ (ombAaxAutomation::getAutomationModifierMode(), ombAaxAutomation::notAGesture);
}
} // namespace
