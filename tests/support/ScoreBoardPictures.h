// The score board's numbers for drawing tests: a font put in their place, and the numbers drawn through the kept
// drawing over a plain background beside the same values drawn whole.
#pragma once

#include "foundation/Types.h"
#include "frames/DirtyRectFrame.h"
#include "frames/Frame.h"
#include "frames/RetainedDrawingFrame.h"

class CFont;
class CTavolin;
struct SScoreBoardValues;

// The score board draws its numbers with pFont (given 14 points and added to the font list under Name) while the
// object lives; the font it had comes back after.
class CNumbersFontInUse
{
public:
    CNumbersFontInUse(CFont* pFont, const char* Name);
    ~CNumbersFontInUse();
    CNumbersFontInUse(const CNumbersFontInUse&) = delete;
    CNumbersFontInUse& operator=(const CNumbersFontInUse&) = delete;

private:
    s32 m_OldFont;
};

// An 800 by 600 kept frame of one buffer over a plain background, and the recording that draws into it.
class CKeptScoreBoard
{
public:
    CKeptScoreBoard();
    // One picture: the kept frame cleared and the numbers drawn through the recording, kept where they did not change.
    void DrawKept(CTavolin* pGame);
    // The background with Values and the panel drawn over it whole into pWhole (800 by 600).
    void DrawWhole(CTavolin* pGame, CFrame* pWhole, const SScoreBoardValues& Values);

    CFrame m_Background;
    CDirtyRectFrame m_Kept;
    CRetainedDrawingFrame m_Play;
};
