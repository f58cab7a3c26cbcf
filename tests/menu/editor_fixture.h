// The menu at rest, as the command loop leaves it between two keys, for the
// tests that drive an editor by scripted keys.
#pragma once

#include <gtest/gtest.h>

#include "menu/menu.h"
#include "platform/platform.h"
#include "support/fake_backend.h"

#include <string>

// Blanks a menu row, so that a test can see whether an editor repainted it.
inline void Blank(int row)
{
    gotoxy(1, row);
    clreol();
}

class EditorScreen : public ::testing::Test {
  protected:
    void SetUp() override
    {
        FakeReset();
        NormalBackground();
        WriteMessages();
        HiLiteSelection(Index);
        SetCursorShape(CursorHidden);
    }
    void Run(void (*editor)(), const std::string& keys)
    {
        FakeKeys(keys);
        editor();
    }
};
