// CBrickStyleSheet: the type object of a brick kind; CBrickStyleSheetArray, every style sheet of the game.
#pragma once

#include "files/LocalizedText.h"
#include "game/ListedItems.h"
#include "math/Polygon2D.h"
#include "object/ObjectArray.h"
#include "sprites/ParticleGenerator.h"

class CBrickInfo;
class CFrame;
class CParticleGeneratorInfo;
class CLayeredSprite;
class CSequence;

// One brick look and behaviour, loaded once from its object file. A brick keeps only the index of its style sheet
// in CBrickStyleSheetArray; every kind pairs its brick class with a style-sheet class derived from this one.
class CBrickStyleSheet : public CObject
{
    DECLARE_CLASS_INFO(CBrickStyleSheet)
    static void DeclareProperties();

public:
    CBrickStyleSheet();
    ~CBrickStyleSheet() override;

    static const char* GetFileExtension() { return "BrickStyleSheet"; }
    static const char* GetCacheExtension() { return ""; }

    // Fills what every style sheet has from an older record; true only when the record's type suits the class
    // (never in the base, whose kinds check the type first and then fill through it).
    virtual bool InitFromBrickInfo(const CBrickInfo* pInfo);
    // The brick class this style sheet makes.
    virtual CClassInfo* GetBrickClassInfo() = 0;
    // The sequence that shows the brick; null when it has none. Here the kind's "Primary Sequence"; a kind that saves
    // its picture under another name answers that instead.
    virtual CSequence* GetPrimarySequence();

    // Finds the theme from the folder that holds the file.
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;
    // Frame 0 of "Editor Button Sequence"; null when the choice is none or the sequence has no frame.
    CFrame* GetEditorButtonFrame();

    CEnglishAndLocalizedString m_Name;
    CEnglishAndLocalizedString m_Description;
    // The background definition whose theme (or file) names the folder that holds the file; 0 until found.
    s32 m_ThemeIndex = 0;
    s32 m_EditorButtonSequence = 0;
    CPolygon2D m_CollisionPoly;
    CPolygon2D m_GridPolygon;
    s32 m_Score = 1;
    // Pages of the tutorial list, 0 meaning none.
    s32 m_HitTutorial = 0;
    s32 m_DestroyedTutorial = 0;
    CParticleTypesList m_BreakParticleTypes;
    // "Primary Sequence", 0 meaning none. The kinds that have it declare the property in their own tables, since
    // their files save it among their own properties (a teleporter's after its type and group); the others never
    // set it.
    s32 m_PrimarySequence = 0;
};

// Every "BrickStyleSheet" object file below "Resources/Brick Style Sheets", named by its path there.
class CBrickStyleSheetArray : public CObjectArrayTemplate<CBrickStyleSheet, CBrickStyleSheet>
{
public:
    static CBrickStyleSheetArray* Instance();

    // The style sheet's localised "Name" when it has one, else its item name.
    CJString GetItemNameString(int Index) override;
    // A new sprite carrying a new brick of the style sheet at Index; the caller adds it to a list and owns it.
    // Null when the index names no style sheet or its brick class makes no brick.
    CLayeredSprite* CreateBrick(int Index);
    // The image browser shows a style sheet as a live brick (CBrickStyleSheetBrowserItem).
    FileListFunction GetListFunction() override;
};

// A closed rectangle centred across the brick from Top to Bottom (the first point repeated at the end): the default
// shapes of style sheets.
CPolygon2D MakeClosedRectangle(float HalfWidth, float Top, float Bottom);
inline CPolygon2D MakeClosedRectangle(float HalfWidth, float HalfHeight)
{
    return MakeClosedRectangle(HalfWidth, -HalfHeight, HalfHeight);
}
