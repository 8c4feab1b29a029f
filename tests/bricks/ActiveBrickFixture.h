// A playfield in play with one style sheet of each active brick kind, written as files, and bricks placed by hand.
#pragma once

#include "game/BrickBase.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "records/Stats.h"
#include "sprites/LayeredSprite.h"
#include "sprites/SpriteList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

class ActiveBrickTest : public DataRootTest
{
protected:
    // Style sheets by file name and text; each test may add its own before SetUpStyleSheets.
    void SetUp() override
    {
        DataRootTest::SetUp();
        m_Sheets = {
            {"Normal", "CBrickStyleSheetNormal\r\n{\r\nScore=5\r\n}\r\n"},
            {"Exploder", "CBrickStyleSheetExploder\r\n{\r\n}\r\n"},
            {"Concussion", "CBrickStyleSheetConcussion\r\n{\r\n}\r\n"},
            {"Ball Factory", "CBrickStyleSheetBallFactory\r\n{\r\n}\r\n"},
            {"Deflector", "CBrickStyleSheetBallDeflector\r\n{\r\n}\r\n"},
            {"N Hit", "CBrickStyleSheetNHitSide\r\n{\r\nHit Image=One\r\nHit Image=Two\r\n}\r\n"},
            {"Armoured", "CBrickStyleSheetNHitSide\r\n{\r\nHit Image=One\r\nTop=Nearly Indestructible Edge\r\n}\r\n"},
            {"Nudge", "CBrickStyleSheetNudge\r\n{\r\nMovement=32,0\r\n}\r\n"},
            {"Floating Ball", "CBrickStyleSheetFloatingBall\r\n{\r\n}\r\n"},
            {"Magnet", "CBrickStyleSheetMagnetic\r\n{\r\nMagnetic Group Name=North\r\n}\r\n"},
            {"Magnet Case", "CBrickStyleSheetMagnetic\r\n{\r\nMagnetic Group Name=NORTH\r\n}\r\n"},
            {"Change Area", "CBrickStyleSheetChangeArea\r\n{\r\n}\r\n"},
            {"Changed", "CBrickStyleSheetNormal\r\n{\r\nScore=9\r\n}\r\n"},
            {"Factory", "CBrickStyleSheetFactory\r\n{\r\nDirection=1,0\r\n}\r\n"},
            {"Factory Still", "CBrickStyleSheetFactory\r\n{\r\n}\r\n"},
            {"Shutdown", "CBrickStyleSheetFactoryShutdown\r\n{\r\n}\r\n"},
            {"Magnet South", "CBrickStyleSheetMagnetic\r\n{\r\nMagnetic Group Name=South\r\n}\r\n"},
        };
        m_pPlayfield.reset(JNEW CPlayfield);
        SetPlayfield(m_pPlayfield.get());
        GetStats()->Reset();
    }
    void TearDown() override
    {
        m_pPlayfield.reset();
        SetPlayfield(nullptr);
        GetStats()->Reset();
        CBrickStyleSheetArray::Instance()->RemoveAll();
        DataRootTest::TearDown();
    }
    void AddSheet(const char* Name, const char* Text) { m_Sheets.emplace_back(Name, Text); }
    void LoadSheets()
    {
        for (const auto& Sheet : m_Sheets)
            WriteFile(("Data/Resources/Brick Style Sheets/" + Sheet.first + ".BrickStyleSheet").c_str(),
                      Sheet.second.c_str());
        CBrickStyleSheetArray::Instance()->Init("BrickStyleSheet", "Resources/Brick Style Sheets", 0);
        m_bLoaded = true;
    }
    static int SheetIndex(const char* Name) { return CBrickStyleSheetArray::Instance()->Find(Name, -1); }
    // A brick of the named style sheet whose sprite stands at (x, y), appended to the brick list.
    template <class T = CBrickBase> T* Add(const char* Sheet, float x, float y)
    {
        if (!m_bLoaded) LoadSheets();
        CLayeredSprite* pSprite = CBrickStyleSheetArray::Instance()->CreateBrick(SheetIndex(Sheet));
        EXPECT_NE(pSprite, nullptr) << Sheet;
        if (!pSprite) return nullptr;
        pSprite->SetPosition(CFPoint(x, y));
        m_pPlayfield->m_pBricks->AddSprite(pSprite);
        return static_cast<T*>(CBrickBase::GetBrick(pSprite));
    }
    // One update of every live brick, in list order; the dead stay in the list (so their bricks can be asked).
    void Step(int Count = 1)
    {
        for (int i = 0; i < Count; ++i)
            for (CSprite* pSprite = m_pPlayfield->m_pBricks->pHead; pSprite;)
            {
                CSprite* pNext = pSprite->pNext;
                if (!(pSprite->m_Flags & SPRITE_FLAG_DEAD)) pSprite->Update();
                pSprite = pNext;
            }
    }
    static CFPoint Position(CBrickBase* pBrick) { return pBrick->GetSprite()->m_Position; }

    std::vector<std::pair<std::string, std::string>> m_Sheets;
    bool m_bLoaded = false;
    std::unique_ptr<CPlayfield> m_pPlayfield;
};
