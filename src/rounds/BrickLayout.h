// CBrickLayout: one round (its texts, background, power-up rules, bricks and thumbnail) and the round list.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "foundation/JString.h"
#include "foundation/Point.h"
#include "foundation/Rect.h"
#include "object/ObjectArray.h"
#include "rounds/RoundSet.h"

class CBrickBase;
class CFrame;
class CFrameInterface;
class CNetworkMessageStream;
class CSprite;

// A round as designers save it: one per ".Tavolin" file of "Resources", or embedded in a user-made round set. The
// bricks are templates: playing the round puts copies of them on the playfield, so play changes only the thumbnail
// fields. Main thread only.
class CBrickLayout : public CObject
{
    DECLARE_CLASS_INFO(CBrickLayout)
    static void DeclareProperties();

public:
    enum
    {
        kThumbnailWidth = 105,
        kThumbnailHeight = 80,
        kMinCaptureWidth = 105,
        kMaxCaptureWidth = 615
    };

    CBrickLayout();
    ~CBrickLayout() override;

    static const char* GetFileExtension() { return "Tavolin"; }
    static const char* GetCacheExtension() { return ""; }

    // ---- The round file ----------------------------------------------------------------------------------------
    // Every property to its default, then the power-up weights.
    void SetPropertiesToDefaults() override;
    // Repairs the bricks, keeps them inside the play area, bounds the thumbnail settings and hides the capture
    // rectangle.
    void PostLoad(CGenericTypedCObjectPointer* pPointer) override;
    // Drops empty entries and bricks without a style sheet; a brick whose kind does not take its style sheet is
    // replaced, at the same index, by a brick of the style sheet's kind carrying its values.
    void ValidateBricks();
    // Moves each brick that lies wholly outside the play area on a side just back inside that edge.
    void KeepBricksInsidePlayArea();
    // The first brick named Name, ignoring case; null when none.
    CBrickBase* FindBrickByName(const CJString& Name) const;
    // Prefix ("Brick" when empty) + "#" + the next value of "Last Brick ID Assigned" that no brick bears yet.
    CJString MakeUniqueBrickName(CJString Prefix);
    // The CRC-32 of the thumbnail settings and the bricks' places and style sheets, every word big-endian.
    u32 ComputeLayoutCRC() const;
    // What holds this layout's file while it is the current round of the current round set: the layout itself or
    // the user-made set embedding it; null otherwise.
    CObject* GetSaveOwner() const;
    // False (logged with the file name) when there is no owner, its file was never read or the write failed.
    bool SaveThroughOwner();
    bool CanSaveThroughOwner() const;
    const CJString& GetDisplayName() const { return m_DisplayName.GetLocalized(); }

    // ---- Building a round ---------------------------------------------------------------------------------------
    // Empties the background, foreground and brick lists and puts a copy of every brick on a new sprite of the
    // brick list (hidden when HideBricksUntilLaid, unless the brick layer skips it), then applies the background.
    virtual void BuildPlayfield(bool HideBricksUntilLaid);
    // The same for the level editor: the layout's own bricks go on the sprites (and are taken back off the old
    // ones first), and only the background itself is applied.
    void BuildPlayfieldForEditing(bool HideBricksUntilLaid);
    // Takes every brick behaviour off the brick list's sprites without deleting it.
    static void RemoveBrickAIs();
    // Applies the background definition at Index (recorded into a demo being recorded); unless BackgroundOnly, adds
    // its every-level bricks (hidden unless the brick layer skips them) and, at the highest detail, its creatures.
    static void ApplyBackgroundTheme(int BackgroundIndex, bool BackgroundOnly);
    // The demo block of ApplyBackgroundTheme: a background the list does not hold fails the playback's read and
    // changes nothing.
    static void ApplyBackgroundThemeFromStream(CNetworkMessageStream* pStream);
    // The first background definition whose theme or file name is Name, ignoring case; 0 when none is.
    static int FindBackgroundTheme(const char* Name);

    // ---- Power-ups ----------------------------------------------------------------------------------------------
    // The drop weight of every type: the allowed types of a karma class share the weight of the whole class in
    // proportion to their own weights; a class with nothing allowed gives 0s. The extra-life chance is added to
    // "Extra Ball". Results saturate at the u32 range.
    void RebuildPowerUpWeights();
    bool IsPowerUpAllowed(int TypeIndex) const;
    // The sum of the weights of the types 1 to N - 1; 0 with fewer than two types.
    unsigned GetTotalPowerUpWeight() const;
    // The first type from 1 on whose running sum of weights exceeds Value; 0 when none does.
    int PickPowerUpByWeight(unsigned Value) const;
    // Activates every non-zero "Automatic" type, silently, for the new ship; answers how many it activated.
    int ActivateAutomaticPowerUps(CSprite* pShip);

    // ---- The thumbnail ------------------------------------------------------------------------------------------
    // The screen area captured: the thumbnail's shape around the centre, moved onto (11, 10)-(626, 600).
    void GetCaptureRect(CRect* pRect) const;
    void DrawCaptureRect(CFrameInterface* pDest) const;
    // What the level editor draws over the round besides its bricks: the capture rectangle when it is shown.
    void DrawEditorOverlay(CFrameInterface* pDest) const;
    // Captures pScreen (null: the game's off-screen frame) into the thumbnail, saves the round and shows the
    // picture. Force (F9) captures whatever changed and turns automatic captures off for good; otherwise only an
    // automatic capture of a changed layout happens. True when a capture was stored.
    bool CaptureThumbnail(bool Force, CFrameInterface* pScreen = nullptr);
    // The stored picture, or the "Large Folder" placeholder; never null, owned by the layout.
    CFrame* GetThumbnail();
    // The frame as a JPEG at "Thumbnail/Thumbnail Quality" into the blob; false (blob unchanged) when it fails.
    bool EncodeThumbnail(CFrameInterface* pFrame);
    // The blob back into the thumbnail frame; no frame when the blob is not a 105 x 80 JPEG.
    void DecodeThumbnail();
    CFrame* GetThumbnailFrame() const { return m_pThumbnailFrame; }

    // Set on the empty layout that stands for a round file that could not be read: it is never saved.
    bool m_bReadFailed = false;

    CEnglishAndLocalizedString m_DisplayName;
    CJString m_Author;
    CJString m_Notes[5];
    CJString m_Source;
    s32 m_BackgroundType = 0;
    u32 m_LastBrickIDAssigned = 100;
    CArrayPOD<u32> m_AutomaticPowerUps;
    s32 m_bDisallowAutomaticPowerUps = 1;
    s32 m_bDisallowAllLevelBreakers = 0;
    CArrayPOD<u32> m_PowerUpBlackList;
    u32 m_AdditionalChanceOfExtraLife = 0;
    CArrayPOD<CBrickBase*> m_InitialBrickLayout;
    CPoint m_CaptureCenter{318, 240};
    u32 m_CaptureWidth = kMaxCaptureWidth;
    s32 m_bShowCaptureRect = 0;
    s32 m_bAutomaticThumbnail = 1;
    u32 m_ThumbnailQuality = 80;
    u32 m_CRCAtLastCapture = 0;
    u8* m_pCompressedThumbnail = nullptr;
    u32 m_CompressedThumbnailSize = 0;

    // One drop weight per power-up type (index = type); never saved.
    CArrayPOD<unsigned> m_PowerUpWeights;

private:
    void DeleteThumbnailFrame();
    // Takes the layout's own bricks back off the brick list's sprites after an editing build.
    void DetachOwnBricks();
    bool m_bOwnBricksPlaced = false;
    CFrame* m_pThumbnailFrame = nullptr;
};

// CFloatingBrick: an older placement record kept only so that files holding it still read.
class CFloatingBrick : public CObject
{
    DECLARE_CLASS_INFO(CFloatingBrick)
    static void DeclareProperties();

public:
    CFloatingBrick();
    ~CFloatingBrick() override;

    float m_PositionX = 0.0f;
    float m_PositionY = 0.0f;
    s32 m_ForcePowerUp = 0;
    float m_Speed = 20.0f;
    float m_Range1 = 0.0f;
    float m_Range2 = 0.0f;
    float m_Direction = 0.0f;
    s32 m_bCanMoveThroughOtherBricks = 1;
    u32 m_PaletteIndex = 1;
    s32 m_BrickToChangeFrom = 0;
    s32 m_BrickToChangeTo = 0;
    s32 m_BrickToLookLike = 0;
};

// Every ".Tavolin" file below "Resources" (initialised by the game with ("Rounds", "Resources")). A file that does
// not read is reported once and stands as an empty layout that is never saved; choices naming items that the
// lists no longer hold read as none.
class CRoundList : public CObjectArrayTemplate<CBrickLayout, CBrickLayout>
{
public:
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
};
CRoundList* GetRoundList();
