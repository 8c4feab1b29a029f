// The round file: the layout's properties, its clean-up after loading, brick names, the checksum, saving through
// its owner; the floating-brick record, the round list and the stand-in round set.
#include "rounds/BrickLayout.h"

#include "foundation/CRC32.h"
#include "foundation/Log.h"
#include "frames/Frame.h"
#include "game/BrickBase.h"
#include "game/BrickInfo.h"
#include "game/BrickStyleSheet.h"
#include "game/Playfield.h"
#include "game/PowerUpBase.h"
#include "math/Polygon2D.h"
#include "object/ClassInfo.h"
#include "object/Translator.h"
#include "properties/ArrayProperty.h"
#include "properties/BlobProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/JStringProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "sprites/Background.h"

#include <cstdio>
#include <cstring>

namespace
{
const char* const kLevelBreakerHelp =
    "Level Breakers are power-ups suck as Big Missiles, Fire Ball, Rail Ball, Bomb Ball, or anything that can destroy "
    "otherwise indestructible bricks. Or it could be anything else what has a high chance of running a carefully "
    "planned level.";

// The screen the capture centre must keep the capture rectangle on.
const int kScreenWidth = 800;
const int kScreenHeight = 600;

// The word goes in highest byte first, so the checksum does not depend on the machine's byte
// order: 318 (0x0000013E) is fed as 00 00 01 3E.
u32 AddBigEndian(u32 Crc, u32 Value)
{
    const u8 Bytes[4] = {static_cast<u8>(Value >> 24), static_cast<u8>(Value >> 16), static_cast<u8>(Value >> 8),
                         static_cast<u8>(Value)};
    return UpdateCRC32(Crc, Bytes, 4);
}

// The three arguments must share one type. A value equal to either bound passes unchanged, and Low
// is tested first.
template <class T> T Clamp(T Value, T Low, T High)
{
    return Value < Low ? Low : (Value > High ? High : Value);
}

// An array of list choices over the power-up types, stored as a CArrayPOD<u32> member at Offset.
CPropertyArrayProperty* MakePowerUpChoices(const char* Name, const char* ElementName, int Offset, const char* Source)
{
    using A = CArrayPOD<u32>;
    // The array is reached through raw offsets: the places of the count, the slot count and the
    // data pointer inside CArrayPOD are added to the member's own place in the layout. The element
    // property has offset 0 and size 4, which fits the u32 elements only; another element type
    // needs another size here.
    return JNEW CPropertyArrayProperty(
        Name, Offset + JMEMBER_OFFSET(A, m_NumItems), 4, 0, Offset + JMEMBER_OFFSET(A, m_NumAllocatedSlots), 4, 0,
        Offset + JMEMBER_OFFSET(A, m_pData), sizeof(void*), 0, Offset, sizeof(A), 0, Source, 1,
        JNEW CListProperty(ElementName, 0, 4, 0, GetPowerUpTypeArray(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0),
        EDIT_MODE_EDITABLE, nullptr);
}
} // namespace

// ---- Properties -------------------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CBrickLayout, CObject, 1.0f)

void CBrickLayout::DeclareProperties()
{
    using C = CBrickLayout;
    auto AddText = [](const char* Name, int Offset) {
        ADD_PROPERTY(C, JNEW CJStringProperty(Name, Offset, sizeof(CJString), 0, EDIT_MODE_EDITABLE, ""));
    };
    auto AddBool = [](const char* Name, int Offset, int Default) {
        ADD_PROPERTY(C, JNEW CBoolProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, Default));
    };
    // The pair 0, 0 for Min and Max cannot be a real range, since "Last Brick ID Assigned" passes
    // it with a default of 100.
    auto AddUint = [](const char* Name, int Offset, unsigned Default, unsigned Min, unsigned Max) {
        ADD_PROPERTY(C, JNEW CUintProperty(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, Min, Max));
    };
    ADD_PROPERTY(C, CJStringProperty::CreateLocalized("Display Name", JMEMBER_OFFSET(C, m_DisplayName),
                                                      JMEMBER_SIZE(C, m_DisplayName), 0, EDIT_MODE_EDITABLE, ""));
    AddText("Author", JMEMBER_OFFSET(C, m_Author));
    static const char* const kNoteNames[5] = {"Note 1", "Note 2", "Note 3", "Note 4", "Note 5"};
    // The notes are one array of five strings, so each lies one sizeof(CJString) after the one
    // before: "Note 3" (i = 2) is two strings past m_Notes. The name table must keep as many
    // entries as the array.
    for (int i = 0; i < 5; ++i)
        AddText(kNoteNames[i], JMEMBER_OFFSET(C, m_Notes) + i * static_cast<int>(sizeof(CJString)));
    AddText("Source", JMEMBER_OFFSET(C, m_Source));
    ADD_PROPERTY(C, JNEW CListProperty("Background Type", JMEMBER_OFFSET(C, m_BackgroundType), 4, 0,
                                       CBackgroundDefinitionList::Instance(), EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // The defaults declared here repeat the member initialisers in the header, so a default
    // changed in one place has to be changed in the other.
    AddUint("Last Brick ID Assigned", JMEMBER_OFFSET(C, m_LastBrickIDAssigned), 100, 0, 0);
    ADD_PROPERTY(C, MakePowerUpChoices("Power-Ups/Automatic Power Ups", "Power-Ups/Automatic",
                                       JMEMBER_OFFSET(C, m_AutomaticPowerUps), "m_AutomaticPowerUps"));
    AddBool("Power-Ups/Disallow Automatic Power-Ups", JMEMBER_OFFSET(C, m_bDisallowAutomaticPowerUps), 1);
    CBoolProperty* pBreakers =
        JNEW CBoolProperty("Power-Ups/Disallow All Level Breakers", JMEMBER_OFFSET(C, m_bDisallowAllLevelBreakers), 4,
                           0, EDIT_MODE_EDITABLE, 0);
    pBreakers->SetHelpText(kLevelBreakerHelp);
    ADD_PROPERTY(C, pBreakers);
    ADD_PROPERTY(C, MakePowerUpChoices("Power-Ups/Disallowed Power-Ups", "Power-Ups/Disallowed",
                                       JMEMBER_OFFSET(C, m_PowerUpBlackList), "m_PowerUpBlackList"));
    AddUint("Power-Ups/Additional Chance Of Getting Conditional Extra Life",
            JMEMBER_OFFSET(C, m_AdditionalChanceOfExtraLife), 0, 0, 0);
    using B = CArrayPOD<CBrickBase*>;
    const int Bricks = JMEMBER_OFFSET(C, m_InitialBrickLayout);
    // The same offset scheme as in MakePowerUpChoices, but the elements are pointers to objects,
    // so the element size is that of a pointer and the class given is the base of the brick kinds.
    // An entry can therefore be null or of a kind that does not suit its style sheet, which
    // ValidateBricks sorts out after loading.
    ADD_PROPERTY(C, JNEW CPropertyArrayProperty(
                        "Bricks", Bricks + JMEMBER_OFFSET(B, m_NumItems), 4, 0,
                        Bricks + JMEMBER_OFFSET(B, m_NumAllocatedSlots), 4, 0, Bricks + JMEMBER_OFFSET(B, m_pData),
                        sizeof(void*), 0, Bricks, JMEMBER_SIZE(C, m_InitialBrickLayout), 0, "m_InitialBrickLayout", 1,
                        JNEW CPObjectProperty("Brick", 0, sizeof(void*), 0, CBrickBase::SGetClassInfo(),
                                              EDIT_MODE_EDITABLE, nullptr),
                        EDIT_MODE_EDITABLE, nullptr));
    ADD_PROPERTY(C, JNEW CPointProperty("Thumbnail/Capture Center", JMEMBER_OFFSET(C, m_CaptureCenter), sizeof(CPoint),
                                        0, EDIT_MODE_EDITABLE, 318, 240));
    AddUint("Thumbnail/Capture Width", JMEMBER_OFFSET(C, m_CaptureWidth), kMaxCaptureWidth, kMinCaptureWidth,
            kMaxCaptureWidth);
    AddBool("Thumbnail/Show Capture Rect", JMEMBER_OFFSET(C, m_bShowCaptureRect), 0);
    CBoolProperty* pAutomatic = JNEW CBoolProperty(
        "Thumbnail/Automatic Thumbnail", JMEMBER_OFFSET(C, m_bAutomaticThumbnail), 4, 0, EDIT_MODE_EDITABLE, 1);
    pAutomatic->SetHelpText(
        "Press F9 during game play to manually force the thumbnail to be captured at a specific time.");
    ADD_PROPERTY(C, pAutomatic);
    AddUint("Thumbnail/Thumbnail Quality", JMEMBER_OFFSET(C, m_ThumbnailQuality), 80, 1, 100);
    AddUint("Thumbnail/CRCOfLayoutAtTimeOfLastCatupre", JMEMBER_OFFSET(C, m_CRCAtLastCapture), 0, 0, 0);
    // The blob is described by two members, the pointer and its byte count, which have to change
    // together.
    ADD_PROPERTY(C, JNEW CBlobProperty("Thumbnail/Compressed Thumbnail", JMEMBER_OFFSET(C, m_pCompressedThumbnail),
                                       sizeof(u8*), 0, JMEMBER_OFFSET(C, m_CompressedThumbnailSize), 4, 0,
                                       EDIT_MODE_EDITABLE));
}

CBrickLayout::CBrickLayout()
{
    InitializeProperties();
    // The weights are worked out from the power-up properties, so these must have their values
    // first.
    RebuildPowerUpWeights();
}

CBrickLayout::~CBrickLayout()
{
    // Bricks placed for editing still belong to the layout, not to their sprites.
    DetachOwnBricks();
    // The decoded frame is not a declared property, so it is deleted by hand; only the compressed
    // blob is known to the property system.
    DeleteThumbnailFrame();
    DestroyProperties();
}

void CBrickLayout::SetPropertiesToDefaults()
{
    CObject::SetPropertiesToDefaults();
    // The weights are not a property, so the base class reset leaves them as they were; without
    // this call they would still follow the old power-up rules.
    RebuildPowerUpWeights();
}

// ---- Clean-up after loading -------------------------------------------------------------------------------------

void CBrickLayout::PostLoad(CGenericTypedCObjectPointer*)
{
    // Validation comes first because it removes null entries and bricks without a usable style
    // sheet; the next step needs the sheet's collision polygon to measure a brick.
    ValidateBricks();
    KeepBricksInsidePlayArea();
    // The flag is a saved property, so a round stored while the rectangle was shown would
    // otherwise open with it.
    m_bShowCaptureRect = 0;
    // The file is outside input: the capture rectangle must stay on the screen and the quality a JPEG quality.
    m_CaptureWidth = Clamp<u32>(m_CaptureWidth, kMinCaptureWidth, kMaxCaptureWidth);
    // The explicit u32 is needed because the literals are int and the member is unsigned, which
    // template deduction would refuse.
    m_ThumbnailQuality = Clamp<u32>(m_ThumbnailQuality, 1, 100);
    // The cast follows the clamp, so Width is 105 to 615 and the products below stay far inside an
    // int.
    const int Width = static_cast<int>(m_CaptureWidth);
    const int Height = Width * kThumbnailHeight / kThumbnailWidth;
    // The centre needs room for half the width on its left and the rest on its right, the odd
    // pixel going right. For width 615 that is 307 and 308, so x is kept within 307 to 492.
    m_CaptureCenter.x = Clamp(m_CaptureCenter.x, Width / 2, kScreenWidth - (Width - Width / 2));
    // 210 is twice the thumbnail width, so this gives half the height in one rounding. For width
    // 615 the height is 468, with 234 above and 234 below the centre, and y is kept within 234 to
    // 366.
    m_CaptureCenter.y = Clamp(m_CaptureCenter.y, Width * kThumbnailHeight / 210,
                              kScreenHeight - (Height - Width * kThumbnailHeight / 210));
}

// One pass in which i advances only past an entry that is kept or replaced; after a removal the
// same index is looked at again, since another brick may now be there.
void CBrickLayout::ValidateBricks()
{
    CBrickStyleSheetArray* pSheets = CBrickStyleSheetArray::Instance();
    const int NumSheets = static_cast<int>(pSheets->GetNumItems());
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems();)
    {
        CBrickBase* pBrick = m_InitialBrickLayout[i];
        // A null entry is given index 0, which never yields a sheet, so it takes the same removal
        // path as a brick without one; deleting null does nothing.
        const int Index = pBrick ? pBrick->m_StyleSheetIndex : 0;
        // The index comes from the file, so both ends are checked before GetItem. Index 0 counts
        // as no style sheet, and the first usable one is 1.
        CBrickStyleSheet* pSheet = Index > 0 && Index < NumSheets ? pSheets->GetItem(Index) : nullptr;
        if (!pSheet)
        {
            // No style sheet (none, or one the array does not hold): the brick cannot be made.
            delete pBrick;
            m_InitialBrickLayout.RemoveAt(i);
            continue;
        }
        // The brick names the sheet class it can work with, and a sheet of that class or one
        // derived from it is accepted as it is.
        if (pSheet->IsA(pBrick->GetStyleSheetClassInfo()))
        {
            ++i;
            continue;
        }
        CClassInfo* pKind = pSheet->GetBrickClassInfo();
        CObject* pNew = pKind ? pKind->CreateObject(__FILE__, __LINE__) : nullptr;
        // The sheet may name no brick class, creation may fail, or the class may not be a brick at
        // all. In each case there is nothing to carry the values over to, so the old brick goes
        // too.
        if (!pNew || !pNew->IsA(CBrickBase::SGetClassInfo()))
        {
            delete pNew;
            delete pBrick;
            m_InitialBrickLayout.RemoveAt(i);
            continue;
        }
        // The values are copied while the old brick still exists; it is deleted only after its
        // slot holds the new one, so the array never points at a deleted brick. Keeping the index
        // also keeps the order in which ComputeLayoutCRC and FindBrickByName walk the bricks.
        pNew->CopyFrom(pBrick);
        m_InitialBrickLayout[i] = static_cast<CBrickBase*>(pNew);
        delete pBrick;
        ++i;
    }
}

void CBrickLayout::KeepBricksInsidePlayArea()
{
    // The area is chosen in three steps, the later one winning: the standard area with the
    // scoreboard, the live playfield's own area when there is a playfield, and the full screen
    // when the round's background shows no scoreboard.
    CRect Area = kScoreBoardPlayArea;
    if (CPlayfield* pPlayfield = GetPlayfield()) Area = pPlayfield->m_PlayArea;
    CBackgroundDefinitionList* pBackgrounds = CBackgroundDefinitionList::Instance();
    // The stored background index is checked for a negative value before the unsigned comparison;
    // an index outside the list leaves the area chosen so far.
    if (m_BackgroundType >= 0 && static_cast<unsigned>(m_BackgroundType) < pBackgrounds->GetNumItems())
        if (const CBackgroundDefinition* pBackground = pBackgrounds->GetItem(m_BackgroundType))
            if (!pBackground->GetShowScoreboard()) Area = kFullScreenPlayArea;
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
    {
        CBrickBase* pBrick = m_InitialBrickLayout[i];
        CBrickStyleSheet* pSheet = pBrick ? pBrick->GetStyleSheet() : nullptr;
        if (!pSheet) continue;
        const CRect Box = pSheet->m_CollisionPoly.GetBoundingRect(pBrick->GetCenter());
        // A file may place a brick as far off as a float goes: the moves are worked out in 64 bits.
        auto Move = [](s64 To, s64 From) { return static_cast<float>(To - From); };
        // The comparisons are strict, so a brick that overlaps or just touches the edge stays put.
        // The move lines up the outer sides: with Area.right at 600 and a box from 700 to 740, x
        // changes by 600 - 740 = -140 and the box ends at 560 to 600.
        if (Box.left > Area.right)
            pBrick->m_BrickPosition.x += Move(Area.right, Box.right);
        else if (Box.right < Area.left)
            pBrick->m_BrickPosition.x += Move(Area.left, Box.left);
        // Tested apart from the horizontal case, so a brick lying beyond a corner is moved on both
        // axes.
        if (Box.top > Area.bottom)
            pBrick->m_BrickPosition.y += Move(Area.bottom, Box.bottom);
        else if (Box.bottom < Area.top)
            pBrick->m_BrickPosition.y += Move(Area.top, Box.top);
    }
}

// ---- Brick names ------------------------------------------------------------------------------------------------

CBrickBase* CBrickLayout::FindBrickByName(const CJString& Name) const
{
    // A linear search in array order, so of two bricks with the same name the one at the lower
    // index is found. Null entries are skipped.
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
        if (CBrickBase* pBrick = m_InitialBrickLayout[i])
            if (pBrick->m_Name.CompareNoCase(Name) == 0) return pBrick;
    return nullptr;
}

// Prefix is taken by value because it is extended here; the caller's string stays unchanged.
CJString CBrickLayout::MakeUniqueBrickName(CJString Prefix)
{
    if (Prefix.IsEmpty()) Prefix = "Brick";
    Prefix += "#";
    CJString Candidate;
    // The counter moves on at least once per call and is saved with the round, so the number of a
    // deleted brick is not handed out again at once. With the counter at 100 and an empty prefix
    // the result is "Brick#101", or "Brick#102" when a brick already has that name in any letter
    // case.
    do
    {
        ++m_LastBrickIDAssigned;
        // Each try starts again from the prefix; otherwise the numbers would pile up, as in
        // "Brick#101102".
        Candidate = Prefix;
        Candidate.AppendFormat("%u", m_LastBrickIDAssigned);
    } while (FindBrickByName(Candidate));
    return Candidate;
}

// ---- The checksum -----------------------------------------------------------------------------------------------

u32 CBrickLayout::ComputeLayoutCRC() const
{
    // The checksum of the last capture is stored in the round file. Changing which values go in,
    // or their order, makes unchanged rounds look changed, so their automatic thumbnails would be
    // captured again.
    u32 Crc = InitCRC32();
    Crc = AddBigEndian(Crc, static_cast<u32>(m_CaptureCenter.x));
    Crc = AddBigEndian(Crc, static_cast<u32>(m_CaptureCenter.y));
    Crc = AddBigEndian(Crc, m_CaptureWidth);
    Crc = AddBigEndian(Crc, m_ThumbnailQuality);
    // The count includes null entries, although these add nothing of their own in the loop below.
    Crc = AddBigEndian(Crc, m_InitialBrickLayout.GetNumItems());
    for (u32 i = 0; i < m_InitialBrickLayout.GetNumItems(); ++i)
        if (const CBrickBase* pBrick = m_InitialBrickLayout[i]) Crc = pBrick->AddToChecksum(Crc);
    return FinishCRC32(Crc);
}

// ---- Saving through the owner -----------------------------------------------------------------------------------

CObject* CBrickLayout::GetSaveOwner() const
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield) return nullptr;
    CRoundSet* pSet = GetCurrentRoundSet();
    const int Index = pPlayfield->m_RoundIndex;
    // Compared by address: only the very object the set holds at the playfield's round index has
    // an owner, so a copy of the round or a layout from elsewhere in the list gets null.
    if (pSet->GetRound(Index) != this) return nullptr;
    return pSet->GetSaveObjectForRound(Index);
}

bool CBrickLayout::SaveThroughOwner()
{
    CObject* pOwner = GetSaveOwner();
    if (!pOwner) return false;
    // The name serves the log lines only and is fetched before the checks below, so that either
    // failure can say which file it concerns.
    CJString FileName;
    if (!GetObjectFileName(pOwner, &FileName)) FileName = "(no file)";
    // Saving the empty layout made for an unreadable file would replace that file's contents with
    // an empty round.
    if (m_bReadFailed)
    {
        Log(ELogLevel::Error, "%s could not be read: it is not saved over", FileName.GetpChars());
        return false;
    }
    if (SaveObject(pOwner)) return true;
    Log(ELogLevel::Error, "Saving the round to %s failed", FileName.GetpChars());
    return false;
}

// Asks the same questions as SaveThroughOwner, but writes and logs nothing. True does not promise
// success, as the write itself can still fail.
bool CBrickLayout::CanSaveThroughOwner() const
{
    if (m_bReadFailed) return false;
    const CObject* pOwner = GetSaveOwner();
    return pOwner && CanSaveObject(pOwner);
}

// ---- The floating-brick record ------------------------------------------------------------------------------------

IMPLEMENT_CLASS_INFO(CFloatingBrick, CObject, 1.0f)

void CFloatingBrick::DeclareProperties()
{
    using C = CFloatingBrick;
    auto AddFloat = [](const char* Name, const char* Units, int Offset, float Default, float Min, float Max) {
        ADD_PROPERTY(
            C, JNEW CFloatProperty(Name, Units, Offset, 4, 0, EDIT_MODE_EDITABLE, Default, nullptr, Min, Max, 0.0f));
    };
    // These three fields are choices from the brick info list, unlike "Force Power-up", which
    // chooses from the power-up types.
    auto AddRecord = [](const char* Name, int Offset) {
        ADD_PROPERTY(C, JNEW CListProperty(Name, Offset, 4, 0, CBrickInfoList::Instance(), EDIT_MODE_EDITABLE, nullptr,
                                           nullptr, 0));
    };
    AddFloat("Position X", nullptr, JMEMBER_OFFSET(C, m_PositionX), 0.0f, 0.0f, 0.0f);
    AddFloat("Position Y", nullptr, JMEMBER_OFFSET(C, m_PositionY), 0.0f, 0.0f, 0.0f);
    ADD_PROPERTY(C, JNEW CListProperty("Force Power-up", JMEMBER_OFFSET(C, m_ForcePowerUp), 4, 0, GetPowerUpTypeArray(),
                                       EDIT_MODE_EDITABLE, nullptr, nullptr, 0));
    // The one float here with a true range, 0 to 999999; the others pass 0 for both limits.
    AddFloat("Movement/Speed", nullptr, JMEMBER_OFFSET(C, m_Speed), 20.0f, 0.0f, 999999.0f);
    AddFloat("Movement/Range 1", nullptr, JMEMBER_OFFSET(C, m_Range1), 0.0f, 0.0f, 0.0f);
    AddFloat("Movement/Range 2", nullptr, JMEMBER_OFFSET(C, m_Range2), 0.0f, 0.0f, 0.0f);
    AddFloat("Movement/Direction", "Deg", JMEMBER_OFFSET(C, m_Direction), 0.0f, 0.0f, 0.0f);
    ADD_PROPERTY(C, JNEW CBoolProperty("Movement/Can Move Through Other Bricks",
                                       JMEMBER_OFFSET(C, m_bCanMoveThroughOtherBricks), 4, 0, EDIT_MODE_EDITABLE, 1));
    ADD_PROPERTY(C,
                 JNEW CUintProperty("Palette Index", JMEMBER_OFFSET(C, m_PaletteIndex), 4, 0, EDIT_MODE_EDITABLE, 1));
    AddRecord("Changing/Brick To Change From", JMEMBER_OFFSET(C, m_BrickToChangeFrom));
    AddRecord("Changing/Brick To Change To", JMEMBER_OFFSET(C, m_BrickToChangeTo));
    AddRecord("Changing/Brick To Look Like", JMEMBER_OFFSET(C, m_BrickToLookLike));
}

CFloatingBrick::CFloatingBrick()
{
    InitializeProperties();
}

CFloatingBrick::~CFloatingBrick()
{
    DestroyProperties();
}

// ---- The round list -----------------------------------------------------------------------------------------------

CObject* CRoundList::CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot)
{
    CJString Path;
    GetItemFilePathOf(Folder, Name, &Path);
    CObject* pObject = nullptr;
    {
        // This object must live exactly as long as the read, which is what the inner braces are
        // for: the lenient handling of missing choices ends before anything else runs.
        CMissingChoicesReadAsNone MissingReadAsNone;
        pObject = ReadItemObject(Path, ppSlot);
    }
    if (pObject) return pObject;
    // Reported by the read: the round stays in the list, empty, and its file is kept as it is.
    CBrickLayout* pEmpty = JNEW CBrickLayout;
    // The flag is what SaveThroughOwner and CanSaveThroughOwner test; without it this layout would
    // look like a normal empty round. The caller gets an object in either case, never null.
    pEmpty->m_bReadFailed = true;
    return pEmpty;
}

CRoundList* GetRoundList()
{
    // Built on the first call, so other code can ask for the list without depending on the order
    // in which globals are constructed. It still has to be initialised with its folder before it
    // holds rounds.
    static CRoundList s_List;
    return &s_List;
}
