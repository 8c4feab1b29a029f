// The self-destruct plug-ins.
#include "scripting/SelfDestructPlugIns.h"

#include "game/BrickBase.h"
#include "math/Polygon2D.h"
#include "sprites/Background.h"
#include "sprites/Sprite.h"

// Removes the brick a plug-in sits in, with the work done in Update. Two of the classes call the
// brick's Destroy, one at every update and the other only while the brick's collision box lies
// outside the play area. The third sets the dead flag on the brick's sprite and does not go
// through Destroy. None keeps state between updates, so each update tests afresh.
IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelf, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInDestroySelfIfOffScreen, CBrickPlugIn, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickPlugInDeleteSelf, CBrickPlugIn, 1.0f)

namespace
{
// One pixel beyond the play area beside the score board, which the bricks' own moves keep them in.
const int kOffLeft = kScoreBoardPlayArea.left - 1;
const int kOffTop = kScoreBoardPlayArea.top - 1;
// Right and bottom need no extra pixel because their tests are strict. With a right edge of 600, a
// box starting at 600 stays and one starting at 601 is off; with a left edge of 10, kOffLeft is 9,
// and a box ending at 9 is off while one ending at 10 stays.
const int kOffRight = kScoreBoardPlayArea.right;
const int kOffBottom = kScoreBoardPlayArea.bottom;
} // namespace

void CBrickPlugInDestroySelf::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Script");
    SGetClassInfo()->SetHelpText(
        "This plug-in is most useful when used in a sequence. It will try to destroy the brick it is plugged into and "
        "do whatever is supposed to happen when they brick is destroyed. e.g. A power-up brick will spawn a power-up. "
        " This plug-in will not be able to destroy indestructible bricks such as ball deflectors and teleporters.  "
        "Use the \"Delete Self\" plug-in to get rid of those types of bricks or to get rid of any brick without doing "
        "its destroyed behavior.");
}

void CBrickPlugInDestroySelf::Update(CBrickPlugInUpdateContext*)
{
    if (m_pBrick) m_pBrick->Destroy(nullptr, 0);
}

void CBrickPlugInDestroySelfIfOffScreen::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Script");
    SGetClassInfo()->SetHelpText(
        "This plug-in is most useful when used simultaneously with a movement that follows other bricks. When this "
        "plug-in is used, this brick will destroy itself if the movement of the leader brick causes this brick to "
        "move off screen. If/When this brick destroys itself, it will do whatever is supposed to happen when the "
        "brick is destroyed. e.g. A power-up brick will spawn a power-up.  This plug-in will not be able to destroy "
        "indestructible bricks such as ball deflectors and teleporters");
}

void CBrickPlugInDestroySelfIfOffScreen::Update(CBrickPlugInUpdateContext*)
{
    CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr;
    if (!pSprite) return;
    // A brick without a sprite or collision polygon has no box to test and is left alone.
    const CPolygon2D* pPolygon = m_pBrick->GetCollisionPolygon(pSprite);
    if (!pPolygon) return;
    // The box is taken at the sprite's present position, so movement by other plug-ins counts.
    const CRect Box = pPolygon->GetBoundingRect(pSprite->m_Position);
    // Being past one side is enough, but a box that still straddles an edge does not qualify.
    if (Box.right <= kOffLeft || Box.left > kOffRight || Box.bottom <= kOffTop || Box.top > kOffBottom)
        m_pBrick->Destroy(nullptr, 0);
}

void CBrickPlugInDeleteSelf::DeclareProperties()
{
    SGetClassInfo()->SetCategory("Script");
    SGetClassInfo()->SetHelpText(
        "This plug-in is most useful when used in a sequence. It will delete the brick it is plugged into without "
        "doing whatever is supposed to happen when the brick is destroyed. e.g. A power-up brick will NOT spawn a "
        "power-up if it is deleted.  Use the \"Destroy Self\" plug-in to if you want a brick to do its destroyed "
        "behavior.");
}

void CBrickPlugInDeleteSelf::Update(CBrickPlugInUpdateContext*)
{
    // The flag is added to the others and nothing is freed here, so the brick and this plug-in
    // remain valid for the rest of the update.
    if (CSprite* pSprite = m_pBrick ? m_pBrick->GetSprite() : nullptr) pSprite->m_Flags |= SPRITE_FLAG_DEAD;
}
