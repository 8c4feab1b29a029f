// The round checks: counting the rings and finding set-ups that spoil a round.
#include "building/RoundValidation.h"

#include "bricks/BrickChangeArea.h"
#include "bricks/BrickExploder.h"
#include "bricks/BrickFactoryBrick.h"
#include "bricks/BrickFloatingBall.h"
#include "bricks/BrickStarfish.h"
#include "bricks/ChangeSelfPlugIn.h"
#include "frames/Sequence.h"
#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "math/Polygon2D.h"
#include "rounds/BrickLayout.h"
#include "scripting/BlendPositionsPlugIn.h"
#include "scripting/MoveAlongPathPlugIn.h"
#include "scripting/ScriptPosition.h"

#include <algorithm>

namespace
{
// Bricks lower than this (a larger y) are in the ship's way.
constexpr float kNearBottomY = 485.0f;

// The style sheet "Coin", or -1: a check that finds no rings to count reports too few rather than ending the
// program under the editor. The last answer is the hint of the next look-up, which then costs one comparison; a
// list filled again elsewhere is still searched correctly.
int CoinStyleSheetIndex()
{
    static int s_CoinIndex = -1;
    s_CoinIndex = CBrickStyleSheetArray::Instance()->Find("Coin", s_CoinIndex);
    return s_CoinIndex;
}

// Appends Label and Count as one problem.
void AppendCount(CJString* pMessage, const char* Label, int Count)
{
    CJString Text(Label);
    Text.AppendInt(Count, 0, 0);
    // Label "Bad Path Reference:" with Count 2 is added as "Bad Path Reference:2".
    pMessage->AppendWithSeparator(",", Text);
}
} // namespace

void CRoundValidationTest::Test(CBrickLayout* pLayout)
{
    // DoTest takes no argument and finds the round here. The pointer remains set after the run, so
    // it must not be used once the round is gone.
    m_pLayout = pLayout;
    m_Passed = 0;
    m_Message.Empty();
    DoTest();
}

// ---- Rings ------------------------------------------------------------------------------------------------------

void CRingCounter::DoTest()
{
    // Test resets only the shared result; the counters are cleared here so that one object can run
    // again.
    m_NumPlaced = m_NumGenerated = m_NumChangers = 0;
    const int Coin = CoinStyleSheetIndex();
    // Without a round the counts stay zero, the text is "0" and the check fails.
    if (m_pLayout)
        for (u32 i = 0; i < m_pLayout->m_InitialBrickLayout.GetNumItems(); ++i)
        {
            CBrickBase* pBrick = m_pLayout->m_InitialBrickLayout[i];
            if (!pBrick) continue;
            // When the style sheet is missing Coin is -1; without the Coin >= 0 test, a brick
            // whose own index is -1 would count as a ring.
            if (Coin >= 0 && pBrick->GetStyleSheetIndex() == Coin) ++m_NumPlaced;
            // These tests are independent: a factory that is itself a coin and also makes coins
            // adds to both counts. The cap keeps a huge unsigned number from turning negative as
            // an int: 4294967295 counts as 1000000.
            if (auto* pFactory = dynamic_cast<CBrickFactory*>(pBrick))
                if (Coin >= 0 && pFactory->m_GenerateBrickStyleIndex == Coin)
                    m_NumGenerated += static_cast<int>(std::min<u32>(pFactory->m_NumBricksToGenerate, 1000000u));
            // How many coins a change area will make is not known here, so the areas themselves
            // are counted.
            if (auto* pChanger = dynamic_cast<CBrickChangeArea*>(pBrick))
                if (Coin >= 0 && pChanger->m_ChangeToStyleSheetIndex == Coin) ++m_NumChangers;
        }
    m_Passed = (m_NumPlaced + m_NumGenerated >= 5 || m_NumChangers != 0) ? 1 : 0;
    m_Message.AppendInt(m_NumPlaced + m_NumGenerated, 0, 0);
    if (m_NumGenerated != 0)
    {
        m_Message += "(";
        m_Message.AppendInt(m_NumPlaced, 0, 0);
        m_Message += " placed + ";
        m_Message.AppendInt(m_NumGenerated, 0, 0);
        m_Message += " generated)";
    }
    if (m_NumChangers != 0)
    {
        m_Message += " + ??? made by ";
        m_Message.AppendInt(m_NumChangers, 0, 0);
        m_Message += " changers";
    }
}

// ---- Bad bricks -------------------------------------------------------------------------------------------------

void CBadBricksCounter::DoTest()
{
    // The loop fills the counters, partly here and partly in FoundObject through the search. The
    // text is put together only afterwards, so each problem appears once with its total.
    m_NumChangeToInvisible = m_NumChangeSelfToInvisible = m_NumExplodersNearBottom = m_NumBallsNearBottom = 0;
    m_NumBadPathReferences = m_NumStarfish = m_NumStarfishGoals = m_NumMismatchedBlendPositions = 0;
    m_NumIllegalChangeSelf = m_NumStarfishMismatches = 0;
    if (m_pLayout)
        for (u32 i = 0; i < m_pLayout->m_InitialBrickLayout.GetNumItems(); ++i)
        {
            CBrickBase* pBrick = m_pLayout->m_InitialBrickLayout[i];
            if (!pBrick) continue;
            // Style sheet index 0 is what the message calls invisible; other values, -1 included,
            // are not counted.
            if (auto* pChanger = dynamic_cast<CBrickChangeArea*>(pBrick))
                if (pChanger->m_ChangeToStyleSheetIndex == 0) ++m_NumChangeToInvisible;
            // Laid by the brick layer, low down and destroyed by the ship: the ship can set it off by touching it.
            const bool bInShipsWay = pBrick->ShouldBeDestroyedIfHitByPlayerShip() && pBrick->m_bSpawnedByBrickLayer &&
                                     pBrick->m_BrickPosition.y > kNearBottomY;
            // The height limit is strict: a brick at y 485 is not counted, one at 486 is.
            if (bInShipsWay && dynamic_cast<CBrickExploder*>(pBrick)) ++m_NumExplodersNearBottom;
            if (bInShipsWay && dynamic_cast<CBrickFloatingBall*>(pBrick)) ++m_NumBallsNearBottom;
            // Goals are bricks and are counted here; starfish are plug-ins and are counted in
            // FoundObject. The two totals are compared after the loop.
            if (dynamic_cast<CBrickStarfishGoal*>(pBrick)) ++m_NumStarfishGoals;
            // Must be set before the search starts: FoundObject compares the current owner with
            // this address to tell plug-ins in the brick's own list from nested ones. The owner is
            // cleared so that none is left over from the previous brick.
            m_pPlugInHolder = &pBrick->m_PlugIns;
            m_Search.m_pCurrentOwner = nullptr;
            pBrick->SearchPropertyTree(&m_Search);
        }
    m_pPlugInHolder = nullptr;

    m_Message.Empty();
    if (m_NumChangeToInvisible) AppendCount(&m_Message, "change to invisible:", m_NumChangeToInvisible);
    if (m_NumChangeSelfToInvisible) AppendCount(&m_Message, "change self to invisible:", m_NumChangeSelfToInvisible);
    if (m_NumExplodersNearBottom)
        AppendCount(&m_Message, "Collidable exploders near bottom:", m_NumExplodersNearBottom);
    if (m_NumBallsNearBottom) AppendCount(&m_Message, "Collidable balls near bottom:", m_NumBallsNearBottom);
    if (m_NumBadPathReferences) AppendCount(&m_Message, "Bad Path Reference:", m_NumBadPathReferences);
    // Only a shortage is a problem: 2 starfish for 3 goals is reported, while 3 or more for 3
    // goals is not.
    if (m_NumStarfish < m_NumStarfishGoals)
    {
        CJString Text("Only ");
        Text.AppendInt(m_NumStarfish, 0, 0);
        Text += " starfish for ";
        Text.AppendInt(m_NumStarfishGoals, 0, 0);
        Text += " goals";
        m_Message.AppendWithSeparator(",", Text);
    }
    // The English name is compared without regard to case, whatever language is in use.
    if (m_pLayout && m_pLayout->m_DisplayName.GetEnglish().CompareNoCase("Unnamed Round") == 0)
        m_Message.AppendWithSeparator(",", "Unnamed Round");
    // A null round is reported here too, so this check cannot pass without a round.
    if (!m_pLayout || !m_pLayout->m_pCompressedThumbnail || m_pLayout->m_CompressedThumbnailSize == 0)
        m_Message.AppendWithSeparator(",", "Thumbnail image missing");
    if (m_NumMismatchedBlendPositions)
        AppendCount(&m_Message, "Mismatched blend position:", m_NumMismatchedBlendPositions);
    if (m_NumIllegalChangeSelf) AppendCount(&m_Message, "Illegal change self:", m_NumIllegalChangeSelf);
    if (m_NumStarfishMismatches)
        AppendCount(&m_Message, "Starfish Appearance Not Matching Behavior:", m_NumStarfishMismatches);
    // The result depends on the text alone. A new counter fails the round only if it also appends
    // its own text above.
    m_Passed = m_Message.IsEmpty() ? 1 : 0;
}

// Runs during SearchPropertyTree, once for each object found. The branches exclude one another, so
// an object is handled by the first type that matches and other types are ignored.
void CBadBricksCounter::FoundObject(const CObject* pObject)
{
    CObject* pFound = const_cast<CObject*>(pObject);
    if (auto* pChangeSelf = dynamic_cast<CBrickPlugInChangeSelfAfterDelay*>(pFound))
    {
        // Separate from the owner test below: one plug-in can raise both counts.
        if (pChangeSelf->m_ChangeToBrickStyle == 0) ++m_NumChangeSelfToInvisible;
        // Inside a container it cannot take itself out of the brick's own list when it replaces the brick.
        if (m_Search.m_pCurrentOwner != m_pPlugInHolder) ++m_NumIllegalChangeSelf;
    }
    else if (auto* pMove = dynamic_cast<CBrickPlugInMoveAlongPath*>(pFound))
    {
        // A name that finds no brick is the script's own business; a path of one point cannot be travelled.
        CBrickBase* pPath = m_pLayout ? m_pLayout->FindBrickByName(pMove->m_Path.m_Name) : nullptr;
        // A brick without a collision polygon is not counted; a polygon with no points at all is,
        // like one with a single point.
        const CPolygon2D* pPolygon = pPath ? pPath->GetCollisionPolygon(nullptr) : nullptr;
        if (pPolygon && pPolygon->GetNumPoints() <= 1) ++m_NumBadPathReferences;
    }
    else if (auto* pStarfish = dynamic_cast<CBrickPlugInStarFish*>(pFound))
    {
        const bool bBehaves = pStarfish->m_Type == CBrickPlugInStarFish::TYPE_ACTUAL_STARFISH;
        const char* pImageName = g_SequenceList.GetItemName(pStarfish->m_Image);
        // Without an image name the plug-in does not look like a starfish, so an actual starfish
        // with no name for its image is a mismatch.
        const bool bLooks = pImageName && CJString(pImageName).FindStringNoCase("Starfish") >= 0;
        // Wrong in either direction: a starfish with another picture, or another type with a
        // starfish picture. The total set against the goals goes by behavior alone.
        if (bBehaves != bLooks) ++m_NumStarfishMismatches;
        if (bBehaves) ++m_NumStarfish;
    }
    else if (auto* pBlend = dynamic_cast<CBrickPlugInBlendPositions*>(pFound))
    {
        // The cast of a null point gives null, so an unset point counts as not named. Two named
        // points or two unnamed ones match; one of each is reported.
        const bool bNamed1 = dynamic_cast<CScriptPositionNamedObject*>(pBlend->m_pPoint1) != nullptr;
        const bool bNamed2 = dynamic_cast<CScriptPositionNamedObject*>(pBlend->m_pPoint2) != nullptr;
        if (bNamed1 != bNamed2) ++m_NumMismatchedBlendPositions;
    }
}
