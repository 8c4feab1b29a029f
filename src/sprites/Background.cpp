// Background definitions, their naming after load and the background list.
#include "sprites/Background.h"

#include "foundation/Log.h"
#include "foundation/Rect.h"
#include "frames/FrameList.h"
#include "frames/Sequence.h"
#include "object/ClassInfo.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/ObjectArrayProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "sound/MusicMixer.h"

// Publishes a background's fields as named properties reached by offset, and completes each
// definition once it is loaded. The list's CreateObjectFromFile loads a definition and cuts its
// generators' counts to one shared creature budget, while PostLoad takes a missing theme and name
// from the definition's path in the list. SpawnCreatures then passes the sprite lists to each
// generator without checking the budget again. The midground test and the play area are worked out
// from the layer fields on demand.
IMPLEMENT_CLASS_INFO(CBackgroundDefinition, CObject, 1.0f)

void CBackgroundDefinition::DeclareProperties()
{
    using C = CBackgroundDefinition;
    // The number after the offset is the field's size in bytes, as sizeof(CPoint) is below, so it
    // has to change with the field's type.
    ADD_PROPERTY(C, JNEW CBoolProperty("Draw Shadows", JMEMBER_OFFSET(C, m_DrawShadows), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CPointProperty("Shadow Offset", JMEMBER_OFFSET(C, m_ShadowOffset), sizeof(CPoint), 0,
                                        EDIT_MODE_EDITABLE, 10, 10));
    auto AddFrame = [](const char* Name, int Offset, const char* Help) {
        CListProperty* p =
            JNEW CListProperty(Name, Offset, 4, 0, &g_FrameList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
        if (Help) p->SetHelpText(Help);
        ADD_PROPERTY(C, p);
    };
    auto AddBool = [](const char* Name, int Offset, int Default) {
        ADD_PROPERTY(C, JNEW CBoolProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, Default));
    };
    AddFrame("Layers/Foreground Image2", JMEMBER_OFFSET(C, m_ForegroundImage2), nullptr);
    AddFrame("Layers/Foreground Image", JMEMBER_OFFSET(C, m_ForegroundImage),
             "This image is infront of everything including the playfield and the ship");
    AddBool("Layers/Playfield", JMEMBER_OFFSET(C, m_ShowPlayfieldLayer), 0);
    AddBool("Layers/Foreground Sprites", JMEMBER_OFFSET(C, m_ShowForegroundSprites), 0);
    // The midground is chosen from g_SequenceList, not g_FrameList, so it can have several frames
    // and cannot go through AddFrame.
    CListProperty* pMid = JNEW CListProperty("Layers/Midground Image", JMEMBER_OFFSET(C, m_MidgroundSequence), 4, 0,
                                             &g_SequenceList, EDIT_MODE_EDITABLE, nullptr, nullptr, 0);
    pMid->SetHelpText("This image is behind the playfield but in front of the background sprites");
    ADD_PROPERTY(C, pMid);
    AddBool("Layers/Background Sprites", JMEMBER_OFFSET(C, m_ShowBackgroundSprites), 0);
    AddFrame("Layers/Background Image", JMEMBER_OFFSET(C, m_BackgroundImage),
             "This image is behind everything including the background sprites");
    AddBool("Layers/Show Scoreboard", JMEMBER_OFFSET(C, m_ShowScoreboard), 1);
    ADD_PROPERTY(C, JNEW CPObjectProperty("Music Tracks", JMEMBER_OFFSET(C, m_pMusicTracks), sizeof(void*), 0,
                                          CMusicMixerData::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr));
    using L = CList<CBackgroundSpriteGenerator>;
    // The property needs the places of the list's own count, slots and data within the definition,
    // so each inner offset is added to that of the list: a list at 64 with its count at 8 is
    // described by 72. L has to match the declared type of the member.
    const int Gens = JMEMBER_OFFSET(C, m_SpriteGenerators);
    ADD_PROPERTY(C, JNEW CObjectArrayProperty("Sprites/Sprite Generators", Gens + JMEMBER_OFFSET(L, m_NumItems), 4, 0,
                                              Gens + JMEMBER_OFFSET(L, m_NumAllocatedSlots), 4, 0,
                                              Gens + JMEMBER_OFFSET(L, m_pData), sizeof(void*), 0, Gens,
                                              JMEMBER_SIZE(C, m_SpriteGenerators), 0, "m_SpriteGenerators",
                                              CBackgroundSpriteGenerator::SGetClassInfo(), EDIT_MODE_EDITABLE));
    using B = CArrayPOD<CObject*>;
    // The same sums as for the generators, but each element is described by a property of its own.
    // Its offset is 0 because it counts from the element, which is a bare pointer.
    const int Bricks = JMEMBER_OFFSET(C, m_EveryLevelBricks);
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Bricks/Every Level Brick", Bricks + JMEMBER_OFFSET(B, m_NumItems), 4, 0,
                        Bricks + JMEMBER_OFFSET(B, m_NumAllocatedSlots), 4, 0, Bricks + JMEMBER_OFFSET(B, m_pData),
                        sizeof(void*), 0, Bricks, JMEMBER_SIZE(C, m_EveryLevelBricks), 0, "m_EveryLevelBricks", 1,
                        JNEW CPObjectProperty("Brick", 0, sizeof(void*), 0, CObject::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE, nullptr));
}

CBackgroundDefinition::CBackgroundDefinition()
{
    InitializeProperties();
}

CBackgroundDefinition::~CBackgroundDefinition()
{
    DestroyProperties();
}

void CBackgroundDefinition::PostLoad(CGenericTypedCObjectPointer*)
{
    // A theme that is already set is kept as it is, and neither the name nor the renaming below is
    // applied.
    if (m_ThemeName.IsNotEmpty()) return;
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    const int Index = pList->FindIndexOfObject(this);
    // Outside the list the definition has no path to take names from.
    if (Index < 0) return;
    CJString Folder;
    CJString FileName;
    // For an item named "Backgrounds/Water/Lake", Folder becomes "Backgrounds/Water" and FileName
    // "Lake". The second split keeps the last folder, "Water", which the table then turns into
    // "Yellow".
    CJString(pList->GetItemName(Index)).SplitPath(&Folder, &FileName);
    CJString Theme;
    Folder.SplitPath(nullptr, &Theme);
    if (Theme.IsNotEmpty()) m_ThemeName = Theme;
    if (FileName.IsNotEmpty()) m_BackgroundName = FileName;
    // Themes of older content carried other folder names.
    static const char* const kRenames[][2] = {
        {"Endless", "Red"}, {"Space", "Chrome Blue"}, {"Tech", "Purple Bricks"}, {"Water", "Yellow"}};
    // The loop may run on after a match, because no new name in the table is also an old one.
    for (const auto& Rename : kRenames)
        if (m_ThemeName.CompareNoCase(Rename[0]) == 0) m_ThemeName = Rename[1];
}

bool CBackgroundDefinition::IsMidgroundStatic() const
{
    if (m_MidgroundSequence == 0) return true;
    // This comes before the look at the sequence, so with the scoreboard hidden even a midground
    // of one frame counts as not static.
    if (m_ShowScoreboard == 0) return false;
    CSequence* pSequence = g_SequenceList.GetItem(m_MidgroundSequence);
    // A sequence that cannot be found counts as static, like having no midground.
    return !pSequence || pSequence->GetTotalFrames() <= 1;
}

void CBackgroundDefinition::DrawGeneratorsForEditor(CFrameInterface* pDest, u32 Layer)
{
    for (u32 i = 0; i < m_SpriteGenerators.GetNumItems(); ++i)
    {
        CBackgroundSpriteGenerator& Generator = m_SpriteGenerators[i];
        // The prototype itself is drawn, once for each generator whatever its m_Count, and no
        // creatures are made.
        if (Generator.m_pType && Generator.m_Layer == Layer) Generator.m_pType->DrawCustom(nullptr, pDest);
    }
}

void CBackgroundDefinition::SpawnCreatures(CSpriteList* pForegroundSprites, CSpriteList* pBackgroundSprites,
                                           int DetailLevel) const
{
    // Detail levels other than 2 get no creatures at all.
    if (DetailLevel != 2) return;
    for (u32 i = 0; i < m_SpriteGenerators.GetNumItems(); ++i)
        m_SpriteGenerators[i].SpawnSprites(pForegroundSprites, pBackgroundSprites);
}

CBackgroundDefinitionList* CBackgroundDefinitionList::Instance()
{
    static CBackgroundDefinitionList s_List;
    return &s_List;
}

CObject* CBackgroundDefinitionList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CObject* pObject =
        CObjectArrayTemplate<CBackgroundDefinition, CBackgroundDefinition>::CreateObjectFromFile(Folder, Name, ppSlot);
    // The load may give null or an object of another class; either is returned untouched, and the
    // cast below depends on this test.
    if (pObject && pObject->IsA(CBackgroundDefinition::SGetClassInfo()))
    {
        auto* pDefinition = static_cast<CBackgroundDefinition*>(pObject);
        // The generators share one budget: a small file of many generators, or of many large flocks, must not make
        // thousands of creatures. A generator without a prototype makes nothing and takes none.
        u32 Left = CBackgroundSpriteGenerator::kMaxCount;
        for (u32 i = 0; i < pDefinition->m_SpriteGenerators.GetNumItems(); ++i)
        {
            CBackgroundSpriteGenerator& Generator = pDefinition->m_SpriteGenerators[i];
            const u32 Each = Generator.m_pType ? Generator.m_pType->GetNumCreatures() : 0;
            // Besides passing over generators that make nothing, this keeps the divisions below
            // from dividing by zero.
            if (!Each) continue;
            // Dividing avoids the product of m_Count and Each, which could overflow for a huge
            // count read from the file. With 100 left and 8 creatures each, a count of 20 is cut
            // to 12; that uses 96 and leaves 4, so a following generator of 8 each is cut to 0.
            if (Generator.m_Count > Left / Each)
            {
                Log(ELogLevel::Warning, "%s/%s.%s: generator %u \"Count\" %u cut to %u", Folder, Name,
                    CBackgroundDefinition::GetFileExtension(), i, Generator.m_Count, Left / Each);
                Generator.m_Count = Left / Each;
            }
            // This cannot go below zero, since m_Count is now at most Left / Each. Earlier
            // generators are served first.
            Left -= Generator.m_Count * Each;
        }
    }
    return pObject;
}

CRect GetBackgroundPlayArea(const CBackgroundDefinition* pDefinition)
{
    // Without a definition the area that leaves room for the scoreboard is used.
    if (pDefinition && !pDefinition->GetShowScoreboard()) return kFullScreenPlayArea;
    return kScoreBoardPlayArea;
}
