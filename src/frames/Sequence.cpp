// CSequence: properties, playback, geometry, the frame table and the rebuild after a setting changed; the frame
// information records and the sequence of coordinates.
#include "frames/Sequence.h"

#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/GamePlugIn.h"
#include "foundation/HalClock.h"
#include "foundation/Message.h"
#include "foundation/StringUtil.h"
#include "frames/CleanUpFilters.h"
#include "frames/FilterRLE.h"
#include "frames/Frame.h"
#include "frames/FrameImageIO.h"
#include "object/ClassInfo.h"
#include "object/Translator.h"
#include "properties/ArrayProperty.h"
#include "properties/ChoiceProperty.h"
#include "properties/DynamicProperty.h"
#include "properties/PObjectProperty.h"
#include "properties/PointProperty.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// Keeps a table of owned frames together with the settings they are built from, and picks a frame
// by clock time or by fraction. A changed build setting goes from its setter through NotifyChanged
// to the global callback, which by default saves the settings, drops the frames and the cache
// file, and calls LoadOrBuild. Two global flags keep that path quiet while defaults are being set
// or a rebuild is running. Render offsets take a shorter path: they shift the frames already held
// and refresh the bounding rectangle. The record and coordinate classes further down are plain
// holders of declared properties.
IMPLEMENT_CLASS_INFO(CSequence, CObject, 120.0f)
IMPLEMENT_CLASS_INFO(CFrameInfo, CObject, 3.0f)
IMPLEMENT_CLASS_INFO(CSequenceFrameInfoList, CObject, 2.0f)
IMPLEMENT_CLASS_INFO(CSequenceOfCoordinates, CObject, 0.0f)

void (*g_pSequencePropertyChangedCallback)(CSequence*) = OnSequencePropertyChanged;
int g_bLoadingSequenceProperties = 0;
CFrameFilter g_SequenceFilterChain;

namespace
{
// Nonzero while OnSequencePropertyChanged runs, so a setter called during the save or reload does
// not start it again. It is shared by all sequences: a change to another one in that time is
// stored but triggers nothing.
int s_bRebuildingSequence = 0;

const char* const kTransparentMask = "Transparent Mask";

// Null until RegisterCoordinatesProperty has run, which is why GetSequenceOfCoordinates tests it.
CPObjectProperty* g_pCoordinatesProperty = nullptr;

void RegisterCoordinatesProperty(void*)
{
    g_pCoordinatesProperty =
        JNEW CPObjectProperty("Sequence of Coordinates", 0, sizeof(CObject*), 0,
                              CSequenceOfCoordinates::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    g_pCoordinatesProperty->AddAsDynamicPropertyOf(CSequence::SGetClassInfo(), 0);
}
// The constant exists for the side effect of its initializer: the call is made during static
// initialization, and the comma drops its result and leaves 0.
const int s_RegisterCoordinates = (CallStaticFunction(nullptr, RegisterCoordinatesProperty), 0);
} // namespace

void CSequence::DeclareProperties()
{
    using C = CSequence;
    using SetBit = CBitProperty::SetFunction;
    // Hidden from editing because the count must match the length of m_ppFrames: the loops over
    // the table rely on it. Its declared default is 0, so SetPropertiesToDefaults has to put the
    // real count back.
    ADD_PROPERTY(C, JNEW CUintProperty("", JMEMBER_OFFSET(C, m_NumFrames), 4, 0, EDIT_MODE_HIDDEN, 0));
    ADD_PROPERTY(C, JNEW CFloatProperty("Image/Frames Per Second", JMEMBER_OFFSET(C, m_FramesPerSecond), 4, 0,
                                        EDIT_MODE_EDITABLE, 15.0f,
                                        static_cast<CFloatProperty::SetFunction>(&C::SetFramesPerSecond)));
    // The default is given as a name, while the field holds an index into the blit type list.
    ADD_PROPERTY(C, JNEW CListProperty("Render/Blit Type", JMEMBER_OFFSET(C, m_BlitTypeIndex), 4, 0, GetBlitTypeList(),
                                       EDIT_MODE_EDITABLE, kTransparentMask,
                                       static_cast<CListPropertyABC::SetFunction>(&C::SetBlitType), 0));
    ADD_PROPERTY(C, JNEW CIntProperty("Render/X Offset", JMEMBER_OFFSET(C, m_RenderXOffset), 4, 0, EDIT_MODE_EDITABLE,
                                      0, static_cast<CIntProperty::SetFunction>(&C::SetRenderXOffset)));
    ADD_PROPERTY(C, JNEW CIntProperty("Render/Y Offset", JMEMBER_OFFSET(C, m_RenderYOffset), 4, 0, EDIT_MODE_EDITABLE,
                                      0, static_cast<CIntProperty::SetFunction>(&C::SetRenderYOffset)));
    // The lower limit of 1 agrees with the clamp in SetUseEvery; the value is a divisor in
    // GetFramesPerSecond.
    CUintProperty* pUseEvery =
        JNEW CUintProperty("Image/Use Every", "Frames", JMEMBER_OFFSET(C, m_UseEvery), 4, 0, EDIT_MODE_EDITABLE, 1,
                           static_cast<CUintProperty::SetFunction>(&C::SetUseEvery), 1, 99999);
    pUseEvery->SetHelpText("This allows frames to be skipped.  A value of 1 means to use every frame.  A vale of 2 "
                           "means to use every other frame.  A value of 3 would use every third frame.");
    ADD_PROPERTY(C, pUseEvery);
    // No setter is passed, unlike for the build settings around it, so a change does not reach
    // NotifyChanged and starts no rebuild.
    CBoolProperty* pLast = JNEW CBoolProperty(
        "Image/Always Include Last Frame", JMEMBER_OFFSET(C, m_bAlwaysIncludeLastFrame), 4, 0, EDIT_MODE_EDITABLE, 0);
    pLast->SetHelpText("Only relevant when frame skipping is used such as \"Use Every 2 frames\".  Checking this box "
                       "will grantee the last frame will never be skipped.  This can be important for animation which "
                       "stop on the last frame such as death.  This should NOT be used for looping sequences such as "
                       "walk.\n\nChange does not take effect until data is reloaded");
    ADD_PROPERTY(C, pLast);
    const int Flags = JMEMBER_OFFSET(C, m_Flags);
    // The bits share the one field m_Flags, each property with its own mask. The defaults below
    // add up to 0x37: every bit except 8 bit alpha (0x08) and loss less (0x40). The property is
    // returned so that a help text can be chained on.
    auto AddBit = [&](const char* Name, u32 Mask, int Default, SetBit pSet) {
        CBitProperty* pProperty = JNEW CBitProperty(Name, Flags, 4, 0, Mask, EDIT_MODE_EDITABLE, Default, pSet);
        ADD_PROPERTY(C, pProperty);
        return pProperty;
    };
    AddBit("Image/Center Hot Spot", SEQ_CENTER_HOT_SPOT, 1, static_cast<SetBit>(&C::SetCenterHotSpot));
    AddBit("Image/Blended With Black", SEQ_BLENDED_WITH_BLACK, 1, static_cast<SetBit>(&C::SetBlendedWithBlack));
    AddBit("Load/Crop Clor 0", SEQ_CROP_COLOR_0, 1, static_cast<SetBit>(&C::SetCropColor0));
    AddBit("Load/Use 8 Bit Alpha", SEQ_USE_8_BIT_ALPHA, 0, static_cast<SetBit>(&C::SetUse8BitAlpha));
    AddBit("Load/Run Length Encode", SEQ_RUN_LENGTH_ENCODE, 1, static_cast<SetBit>(&C::SetRunLengthEncode));
    AddBit("Image/Do Dither", SEQ_DO_DITHER, 1, static_cast<SetBit>(&C::SetDoDither));
    AddBit("Image/Loss Less 2", SEQ_LOSS_LESS, 0, static_cast<SetBit>(&C::SetLossLess))
        ->SetHelpText("This controls if the image is saved with lossy or loss less   compression.  Lossy compression "
                      "makes a lower quality image   and a smaller file size, Loss Less is perfect quality but a   "
                      "larger file size.");
    CUintProperty* pQuality =
        JNEW CUintProperty("Image/JPEG Quality 2", nullptr, JMEMBER_OFFSET(C, m_JPEGQuality), 4, 0, EDIT_MODE_EDITABLE,
                           80, static_cast<CUintProperty::SetFunction>(&C::SetJPEGQuality), 0, 100);
    pQuality->SetHelpText("This controls the quality of the lossy compression.  A higher number makes a higher quality "
                          "image with a larger file size.  A lower number will make a lower quality image with a "
                          "smaller file size.");
    ADD_PROPERTY(C, pQuality);
    // None of these is a name declared above; the current quality and loss less properties end in
    // "2" and so do not collide with them.
    for (const char* Obsolete : {"Loss Less", "JPEG Quality", "Quality", "Quality2", "Dither", "Fixed Width"})
        SGetClassInfo()->AddObsoletePropertyName(Obsolete);
}

CSequence::CSequence()
{
    InitializeProperties();
    // The declared defaults take effect with SetPropertiesToDefaults (reading a file, or a build without one).
    m_Flags = SEQ_CENTER_HOT_SPOT;
    // With -1 GetBlitType answers null until the defaults or a file supply an index.
    m_BlitTypeIndex = -1;
    m_NumFrames = 0;
    ComputeBoundingRect();
}

CSequence::~CSequence()
{
    // FreeFrames walks the table by m_NumFrames, itself a declared property, so it runs before the
    // properties are destroyed.
    FreeFrames();
    DestroyProperties();
}

float CSequence::GetFramesPerSecond() const
{
    // Dividing keeps the length of the animation when frames are skipped: 15 per second with every
    // third frame used plays at 5 per second. A zero in the field, which SetUseEvery would not
    // store, counts as 1.
    return m_FramesPerSecond / static_cast<float>(m_UseEvery ? m_UseEvery : 1);
}

CFrame* CSequence::GetFrameForTime() const
{
    return GetFrameForTime(HalGetMilliseconds24());
}

// Rounds the elapsed time to the nearest frame and wraps it by the frame count. With 10 frames at
// 15 per second, 1000 ms gives 15.0, then 15.5 after the half is added, 15 after the cast, and
// frame 5.
CFrame* CSequence::GetFrameForTime(u32 Milliseconds) const
{
    const u32 n = GetTotalFrames();
    if (!n) return nullptr;
    const float f = static_cast<float>(Milliseconds) * GetFramesPerSecond() * 0.001f;
    // The half is added away from zero, because the casts below cut towards zero. A negative value
    // can only come from a negative rate.
    const float Rounded = f >= 0.0f ? f + 0.5f : f - 0.5f;
    // A rate from a file may be anything: the frame of a value beyond 32 bits is taken from its remainder.
    if (!std::isfinite(Rounded)) return GetFrame(0);
    // Below 2^31 in magnitude the value fits s32; converting a larger float would be undefined
    // behaviour, so those go through fmod below.
    if (std::fabs(Rounded) < 2147483648.0f) return GetFrame(static_cast<u32>(static_cast<s32>(Rounded)) % n);
    // fmod keeps the sign of its first argument, so a negative remainder is moved up by n: -3 with
    // 10 frames becomes 7.
    const double Remainder = std::fmod(std::trunc(static_cast<double>(Rounded)), static_cast<double>(n));
    return GetFrame(static_cast<u32>(Remainder < 0 ? Remainder + n : Remainder) % n);
}

// Each frame covers an equal share of 0 to 1. With 10 frames, 0.25 gives 2.5 and so frame 2, while
// 1.0 gives 10 and is clamped to frame 9.
CFrame* CSequence::GetFrameAtFraction(float t) const
{
    const u32 n = GetTotalFrames();
    if (!n) return nullptr;
    const float Position = static_cast<float>(n) * t;
    // The last frame stands for positions that do not fit s32, and for NaN, which fails both
    // comparisons below.
    u32 i = n - 1;
    if (Position > -2147483648.0f && Position < 2147483648.0f) i = static_cast<u32>(static_cast<s32>(Position));
    // Also catches negative positions: -1 or less turns into a huge unsigned index and ends at the
    // last frame. A position between -1 and 0 has already been cut to frame 0.
    if (i >= n) i = n - 1;
    return GetFrame(i);
}

u32 CSequence::GetFrameIndex(const CFrame* pFrame) const
{
    // The table may hold null entries, so a null pFrame matches the first empty slot.
    for (u32 i = 0; i < m_NumFrames; ++i)
        if (m_ppFrames[i] == pFrame) return i;
    return 0;
}

CBlitType* CSequence::GetBlitType() const
{
    CBlitTypeList* pList = GetBlitTypeList();
    // The index may be -1 from the constructor, and SetBlitType stores what it is given unchecked,
    // so the range is tested here on each use.
    if (m_BlitTypeIndex < 0 || static_cast<u32>(m_BlitTypeIndex) >= pList->GetNumItems()) return nullptr;
    return pList->GetItem(m_BlitTypeIndex)->m_Value;
}

void CSequence::SetFramesPerSecond(float FramesPerSecond)
{
    // The players divide and wrap by it: a rate that is not a finite positive number would never end their loops.
    if (!std::isfinite(FramesPerSecond) || FramesPerSecond <= 0.0f) return;
    // The rate is read again at each frame lookup, so storing it is enough. NotifyChanged is not
    // called: nothing is saved or rebuilt here.
    m_FramesPerSecond = FramesPerSecond;
}

void CSequence::ComputeBoundingRect()
{
    // Starts inside out, so the first frame replaces all four edges. Without any frame it stays
    // that way, with left greater than right, and GetBoundingRect hands it out like that.
    m_BoundingRect = CRect(99999, 999999, -999999, -999999);
    for (u32 i = 0; i < m_NumFrames; ++i)
    {
        CFrame* pFrame = m_ppFrames[i];
        if (!pFrame) continue;
        CRect Rect;
        pFrame->GetRect(&Rect);
        if (Rect.left < m_BoundingRect.left) m_BoundingRect.left = Rect.left;
        if (Rect.top < m_BoundingRect.top) m_BoundingRect.top = Rect.top;
        if (Rect.right > m_BoundingRect.right) m_BoundingRect.right = Rect.right;
        if (Rect.bottom > m_BoundingRect.bottom) m_BoundingRect.bottom = Rect.bottom;
    }
}

// Does not refresh m_BoundingRect; the callers here run ComputeBoundingRect afterwards.
void CSequence::OffsetFrames(int dx, int dy)
{
    if (dx == 0 && dy == 0) return;
    for (u32 i = 0; i < m_NumFrames; ++i)
        if (m_ppFrames[i]) m_ppFrames[i]->MoveOffset(-dx, -dy);
}

// Adds the whole render offset to frames that do not have it yet. A second call on the same frames
// would shift them twice.
void CSequence::ApplyRenderOffset()
{
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    ComputeBoundingRect();
}

void CSequence::NotifyChanged()
{
    // Setting the callback to null turns off saving and rebuilding for every sequence.
    if (g_pSequencePropertyChangedCallback) g_pSequencePropertyChangedCallback(this);
}

void CSequence::SetFlag(u32 Bit, bool bOn)
{
    // An unchanged flag must stop here, since a notification costs a save and a full rebuild. The
    // test against 0 reduces the bit to a bool first: 0x20 compared directly with true would be
    // unequal.
    if (((m_Flags & Bit) != 0) == bOn) return;
    if (bOn)
        m_Flags |= Bit;
    else
        m_Flags &= ~Bit;
    NotifyChanged();
}

void CSequence::SetBlitType(int Index)
{
    if (Index == m_BlitTypeIndex) return;
    m_BlitTypeIndex = Index;
    NotifyChanged();
}

void CSequence::SetJPEGQuality(u32 Quality)
{
    // Clamped before the comparison, so asking for 150 when 100 is set counts as no change and
    // rebuilds nothing.
    if (Quality > 100) Quality = 100;
    if (Quality == m_JPEGQuality) return;
    m_JPEGQuality = Quality;
    NotifyChanged();
}

void CSequence::SetUseEvery(u32 UseEvery)
{
    if (UseEvery < 1) UseEvery = 1;
    if (UseEvery == m_UseEvery) return;
    m_UseEvery = UseEvery;
    NotifyChanged();
}

void CSequence::SetRenderXOffset(int X)
{
    // Takes the old offsets back out, so this must come before the field is overwritten. Going
    // from 4 to 10 shifts by -4 and then by 10, a net 6.
    OffsetFrames(-m_RenderXOffset, -m_RenderYOffset);
    m_RenderXOffset = X;
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    ComputeBoundingRect();
    // The callback path is not used for offsets, so the plug-ins learn of the moved frames through
    // this message.
    CChangedAntiAliasingMessage Message;
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}

void CSequence::SetRenderYOffset(int Y)
{
    // As in SetRenderXOffset, both old offsets are removed before the new Y is stored, and then
    // both are applied again.
    OffsetFrames(-m_RenderXOffset, -m_RenderYOffset);
    m_RenderYOffset = Y;
    OffsetFrames(m_RenderXOffset, m_RenderYOffset);
    ComputeBoundingRect();
    CChangedAntiAliasingMessage Message;
    CGamePlugIn::GetPlugInList().SendMessage(&Message);
}

// Takes the object's file path apart from the right: "Resources/-Walk/Properties.txt" gives the
// folder "Resources" and the name "Walk", without the dash.
bool CSequence::GetFolderAndName(CJString* pFolder, CJString* pName) const
{
    CJString Path;
    if (!GetObjectFileName(this, &Path)) return false;
    CJString SourceFolder;
    Path.SplitPath(&SourceFolder, nullptr);
    CJString Last;
    SourceFolder.SplitPath(pFolder, &Last);
    // Needs the dash and at least one character after it. By now pFolder has been written, so on
    // false only pName is left untouched.
    if (Last.GetLen() < 2 || Last[0] != '-') return false;
    *pName = Last.Mid(1);
    return true;
}

void OnSequencePropertyChanged(CSequence* pSequence)
{
    if (g_bLoadingSequenceProperties || s_bRebuildingSequence) return;
    s_bRebuildingSequence = 1;
    // Saved whether or not a folder and name can be found. Without them the frames held stay as
    // they are.
    SaveObject(pSequence);
    CJString Folder, Name;
    if (pSequence->GetFolderAndName(&Folder, &Name))
    {
        // Frame pointers taken from this sequence earlier are invalid from here on. If LoadOrBuild
        // yields nothing, the table stays empty and GetFrame answers null.
        pSequence->FreeFrames();
        // The cache is dated to the second: one written in the same second as the new settings would still pass
        // for fresh, so it goes first and the build follows.
        CJString Cache;
        CSequence::GetCachePath(&Cache, Folder.GetpChars(), Name.GetpChars(), nullptr);
        // The path is empty for a depth without a cache, and a cache found in a zip archive is
        // left alone.
        if (Cache.IsNotEmpty() && !FindFileInZipArchives(Cache.GetpChars(), 0)) DeleteFile(Cache.GetpChars(), 0);
        pSequence->LoadOrBuild(Folder.GetpChars(), Name.GetpChars(), nullptr);
    }
    s_bRebuildingSequence = 0;
}

void CSequence::SetPropertiesToDefaults()
{
    // The old value is restored rather than cleared, so a caller that is itself loading properties
    // stays protected after this returns.
    const int bSaved = g_bLoadingSequenceProperties;
    g_bLoadingSequenceProperties = 1;
    // The frame count belongs to the table held, whatever the defaults say.
    const u32 NumFrames = m_NumFrames;
    CObject::SetPropertiesToDefaults();
    m_NumFrames = NumFrames;
    g_bLoadingSequenceProperties = bSaved;
}

void CSequence::ReadCustomProperties(const char* Name, const char* Value, CObjectStream* pStream)
{
    if (StrICmp(Name, "Load Black Bias") == 0)
    {
        // A nonzero value is translated into the blit type of that name; zero leaves the blit type
        // alone. The field is written directly, not through SetBlitType, so reading a file does
        // not set off a rebuild.
        if (std::atoi(Value) != 0) m_BlitTypeIndex = GetBlitTypeList()->Find("Blend Black Bias", -1);
        return;
    }
    CObject::ReadCustomProperties(Name, Value, pStream);
}

u32 CSequence::GetMemoryUsage() const
{
    // Counts four bytes for each table slot, null ones included, and then what each frame reports
    // for itself.
    u32 Total = GetClassInfo()->GetObjectSize() + 4 * m_NumFrames;
    for (u32 i = 0; i < m_NumFrames; ++i)
        if (m_ppFrames[i]) Total += m_ppFrames[i]->GetMemoryUsage();
    return Total;
}

// The table is reallocated to its exact new size on each call, so a long run of appends copies it
// again and again. Only the pointers move: a CFrame pointer stays valid, a pointer into m_ppFrames
// does not.
void CSequence::AddFrame(CFrame* pFrame, bool bCropColor0, bool bCenterHotSpot)
{
    CFrame** ppTable = JNEW CFrame * [m_NumFrames + 1];
    for (u32 i = 0; i < m_NumFrames; ++i)
        ppTable[i] = m_ppFrames[i];
    delete[] m_ppFrames;
    m_ppFrames = ppTable;
    if (pFrame)
    {
        // Measured before any cropping, so the hot spot is centred while the area still spans the
        // full image.
        CRect Area(0, 0, static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()));
        if (bCenterHotSpot)
        {
            CFilterCenterHotSpot Centre;
            Centre.Apply(pFrame, &Area);
        }
        if (bCropColor0)
        {
            CFilterCropColor0 Crop;
            Crop.Apply(pFrame, &Area);
        }
    }
    m_ppFrames[m_NumFrames++] = pFrame;
    // The render offsets are not applied to the new frame here, unlike in SplitStrip.
    ComputeBoundingRect();
}

void CSequence::SplitStrip(CFrameInterface* pSource, u32 Count, bool bCropColor0, bool bCenterHotSpot)
{
    // A count of 0 becomes 1, which also keeps the division below valid. The division drops the
    // remainder: a strip 100 wide cut in 3 gives frames 33 wide, and the last column is not used.
    if (Count < 1) Count = 1;
    const u32 w = pSource->GetWidth() / Count, h = pSource->GetHeight();
    // pSource is still read after this, so it must not be one of this sequence's own frames.
    FreeFrames();
    // The trailing parentheses set every slot to null, so the table is already consistent with
    // m_NumFrames while it is being filled.
    m_ppFrames = JNEW CFrame* [Count]();
    m_NumFrames = Count;
    for (u32 i = 0; i < Count; ++i)
    {
        CFrame* pFrame = JNEW CFrame;
        pFrame->CopyRect(pSource,
                         CRect(static_cast<int>(i * w), 0, static_cast<int>((i + 1) * w), static_cast<int>(h)));
        m_ppFrames[i] = pFrame;
        CRect Area(0, 0, static_cast<int>(pFrame->GetWidth()), static_cast<int>(pFrame->GetHeight()));
        if (bCenterHotSpot)
        {
            CFilterCenterHotSpot Centre;
            Centre.Apply(pFrame, &Area);
        }
        if (bCropColor0)
        {
            CFilterCropColor0 Crop;
            Crop.Apply(pFrame, &Area);
        }
    }
    // Once, after the loop: the frames are new and carry no render offset yet.
    ApplyRenderOffset();
}

void CSequence::CompressFrames()
{
    for (u32 i = 0; i < m_NumFrames; ++i)
    {
        if (!m_ppFrames[i]) continue;
        // Made anew for each frame, so no filter state carries over from one to the next.
        CFilterRLEColor0 Filter(CFilterRLEColor0::ALPHA_5_LEVELS);
        CRect Area(0, 0, static_cast<int>(m_ppFrames[i]->GetWidth()), static_cast<int>(m_ppFrames[i]->GetHeight()));
        Filter.Apply(m_ppFrames[i], &Area);
    }
}

// Resets the pointers and the count, so it can be called again, as the destructor may do.
// m_BoundingRect keeps its old value until ComputeBoundingRect runs.
void CSequence::FreeFrames()
{
    if (m_ppFrames)
    {
        for (u32 i = 0; i < m_NumFrames; ++i)
            delete m_ppFrames[i];
        delete[] m_ppFrames;
        m_ppFrames = nullptr;
    }
    // After the frames: they may point into it.
    delete[] m_pCacheFileImage;
    m_pCacheFileImage = nullptr;
    m_NumFrames = 0;
}

CFrameInfo::CFrameInfo()
{
    InitializeProperties();
}

CFrameInfo::~CFrameInfo()
{
    DestroyProperties();
}

void CFrameInfo::DeclareProperties()
{
    using C = CFrameInfo;
    ADD_PROPERTY(C, JNEW CLongProperty("Left", JMEMBER_OFFSET(C, m_Left), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CLongProperty("Top", JMEMBER_OFFSET(C, m_Top), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CLongProperty("Right", JMEMBER_OFFSET(C, m_Right), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CLongProperty("Bottom", JMEMBER_OFFSET(C, m_Bottom), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("UpperLeftXOffset", JMEMBER_OFFSET(C, m_XOffset), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CIntProperty("UpperLeftYOffset", JMEMBER_OFFSET(C, m_YOffset), 4, 0, EDIT_MODE_EDITABLE, 0));
}

CSequenceFrameInfoList::CSequenceFrameInfoList()
{
    InitializeProperties();
}

CSequenceFrameInfoList::~CSequenceFrameInfoList()
{
    DestroyProperties();
}

void CSequenceFrameInfoList::DeclareProperties()
{
    using C = CSequenceFrameInfoList;
    // Describes one slot of the array, not a member of the list: offset 0 within the slot, and the
    // size of a pointer because the records are held by pointer.
    CPObjectProperty* pElement = JNEW CPObjectProperty("Frame Info", 0, sizeof(CObject*), 0,
                                                       CFrameInfo::SGetClassInfo(), EDIT_MODE_EDITABLE, nullptr);
    ADD_PROPERTY(C, NewArrayPODProperty<CFrameInfo*>("Frame Infos", JMEMBER_OFFSET(C, m_ChildList),
                                                     JMEMBER_SIZE(C, m_ChildList), "m_ChildList", pElement,
                                                     EDIT_MODE_EDITABLE));
    ADD_PROPERTY(C, JNEW CBoolProperty("WasRLE", JMEMBER_OFFSET(C, m_bWasRLE), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CUintProperty("Flags", JMEMBER_OFFSET(C, m_Flags), 4, 0, EDIT_MODE_EDITABLE, 0));
    ADD_PROPERTY(C, JNEW CUintProperty("BlitType", JMEMBER_OFFSET(C, m_BlitType), 4, 0, EDIT_MODE_EDITABLE, 0));
    // The default of 0 is a rate that CSequence::SetFramesPerSecond refuses.
    ADD_PROPERTY(C, JNEW CFloatProperty("FPS", JMEMBER_OFFSET(C, m_FramesPerSecond), 4, 0, EDIT_MODE_EDITABLE, 0.0f));
}

CSequenceOfCoordinates::CSequenceOfCoordinates()
{
    InitializeProperties();
}

CSequenceOfCoordinates::~CSequenceOfCoordinates()
{
    DestroyProperties();
}

void CSequenceOfCoordinates::DeclareProperties()
{
    using C = CSequenceOfCoordinates;
    // Here the slot holds the point itself, so its size is that of CPoint rather than of a
    // pointer.
    CPointProperty* pElement = JNEW CPointProperty("Coordinate", 0, sizeof(CPoint), 0, EDIT_MODE_EDITABLE, 0, 0);
    ADD_PROPERTY(C, NewArrayPODProperty<CPoint>("Coordinates", JMEMBER_OFFSET(C, m_Coordinates),
                                                JMEMBER_SIZE(C, m_Coordinates), "m_Coordinates", pElement,
                                                EDIT_MODE_EDITABLE));
}

CProperty* GetSequenceOfCoordinatesProperty()
{
    return g_pCoordinatesProperty;
}

CSequenceOfCoordinates* GetSequenceOfCoordinates(CSequence* pSequence)
{
    // Creation below is only for sequences that carry the property; the others get null and are
    // not changed.
    if (!pSequence || !g_pCoordinatesProperty || !pSequence->HasDynamicPropertyData(g_pCoordinatesProperty))
        return nullptr;
    CObject* pObject = g_pCoordinatesProperty->GetDynamicObject(pSequence);
    // An empty slot and an object of another class are treated alike: both are replaced by a new
    // object with default values.
    if (!pObject || !pObject->IsA(CSequenceOfCoordinates::SGetClassInfo()))
    {
        CSequenceOfCoordinates* pNew = JNEW CSequenceOfCoordinates;
        pNew->SetPropertiesToDefaults();
        // Stored in the property before it is returned, so the next call finds this object instead
        // of making another.
        g_pCoordinatesProperty->SetDynamicObject(pSequence, pNew);
        return pNew;
    }
    return static_cast<CSequenceOfCoordinates*>(pObject);
}
