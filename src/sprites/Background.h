// CBackgroundDefinition: the scenery of a round (image layers, shadows, music, ambient creature generators and
// bricks placed in every round), read from a "Background" asset file; and the list of every definition.
#pragma once

#include "foundation/List.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "object/ObjectArray.h"
#include "sprites/BackgroundSprite.h"

class CFrameInterface;
class CMusicMixerData;
class CSpriteList;

class CBackgroundDefinition : public CObject
{
    DECLARE_CLASS_INFO(CBackgroundDefinition)
    static void DeclareProperties();

public:
    CBackgroundDefinition();
    ~CBackgroundDefinition() override;

    static const char* GetFileExtension() { return "Background"; }
    static const char* GetCacheExtension() { return "property"; }

    // Names the definition after its place in the list: the folder is the theme, the file the background.
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;
    // Whether the mid layer belongs to the static layer (absent, or one frame while the score board shows).
    bool IsMidgroundStatic() const;
    bool IsForegroundImage2Static() const { return true; }
    bool GetShowScoreboard() const { return m_ShowScoreboard != 0; }
    // The editor's view of the creatures of one layer of a background that is not running.
    void DrawGeneratorsForEditor(CFrameInterface* pDest, u32 Layer);
    // The creatures of every generator, only at the highest background detail (2).
    void SpawnCreatures(CSpriteList* pForegroundSprites, CSpriteList* pBackgroundSprites, int DetailLevel) const;

    CJString m_ThemeName;
    CJString m_BackgroundName;
    s32 m_DrawShadows = 0;
    CPoint m_ShadowOffset;
    // Indices of the frame list and the sequence list; 0 is none.
    s32 m_ForegroundImage2 = 0;
    s32 m_ForegroundImage = 0;
    s32 m_ShowPlayfieldLayer = 0;
    s32 m_ShowForegroundSprites = 0;
    s32 m_MidgroundSequence = 0;
    s32 m_ShowBackgroundSprites = 0;
    s32 m_BackgroundImage = 0;
    s32 m_ShowScoreboard = 1;
    CMusicMixerData* m_pMusicTracks = nullptr;
    CList<CBackgroundSpriteGenerator> m_SpriteGenerators;
    // The bricks laid into every round of this background, owned. The engine cannot name the game's brick class, so
    // objects of any class load here; the round layouts lay only the bricks among them.
    CArrayPOD<CObject*> m_EveryLevelBricks;
};

class CBackgroundDefinitionList : public CObjectArrayTemplate<CBackgroundDefinition, CBackgroundDefinition>
{
public:
    static CBackgroundDefinitionList* Instance();
    // Reads the definition and cuts generator counts beyond the cap, naming the file.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
};

// The play area in screen pixels: the field beside the score board, or the whole screen where a background hides
// the score board.
inline const CRect kScoreBoardPlayArea{11, 10, 626, 600};
inline const CRect kFullScreenPlayArea{0, 0, 800, 600};
// The play area of a background: the field beside the score board, or the whole screen without one.
CRect GetBackgroundPlayArea(const CBackgroundDefinition* pDefinition);
