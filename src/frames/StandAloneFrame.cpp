// CStandAloneFrame: its properties, its setters, the build with its own chain and the rebuild in the level editor.
#include "frames/StandAloneFrame.h"

#include "blit/BlitType.h"
#include "files/FileSystem.h"
#include "frames/FilterRLE.h"
#include "frames/FrameFilter.h"
#include "frames/LevelEditorState.h"
#include "object/ClassInfo.h"
#include "object/Translator.h"
#include "properties/ChoiceProperty.h"
#include "properties/PropertyTypes.h"

#include <memory>

// Describes a single image that carries its own build settings and rebuilds itself when one of
// them changes in the level editor. The settings are bits of m_BuildOptions, plus a JPEG quality
// and a blit type. A setter stores the new value and calls Rebuild, which saves the object,
// deletes its 16-bit cache and calls BuildFromSource. That method turns the settings into a filter
// chain for the base class. The black bias exists both as an option and as a blit type, and the
// setters and PostLoad keep the two in step.
IMPLEMENT_CLASS_INFO(CStandAloneFrame, CFrame, 9.0f)

namespace
{
const char* const kTransparentMask = "Transparent Mask";
const char* const kBlendBlackBias = "Blend Black Bias";
// Set while a stand-alone frame rebuilds itself, so that the setters its reading calls do not start another.
bool g_bRebuildingStandAloneFrame = false;

// A search for a slash also accepts a backslash, so paths of either style can be split. The result
// is -1 when the character does not occur.
int LastIndexOf(const CJString& Text, char Char)
{
    const char* p = Text.GetpChars();
    int Last = -1;
    for (int i = 0; p[i]; ++i)
        if (p[i] == Char || (Char == '/' && p[i] == '\\')) Last = i;
    return Last;
}

int BlitTypeIndexOf(const char* Name)
{
    return GetBlitTypeList()->Find(Name, -1);
}
} // namespace

void CStandAloneFrame::DeclareProperties()
{
    using C = CStandAloneFrame;
    using SetBit = CBitProperty::SetFunction;
    // The bit properties all share this one 4-byte field, and each touches only the bits of its
    // mask.
    const int Options = JMEMBER_OFFSET(C, m_BuildOptions);
    auto AddBit = [&](const char* Name, u32 Mask, int Default, SetBit pSet, const char* Help) {
        CBitProperty* pProperty = JNEW CBitProperty(Name, Options, 4, 0, Mask, EDIT_MODE_EDITABLE, Default, pSet);
        if (Help) pProperty->SetHelpText(Help);
        ADD_PROPERTY(C, pProperty);
    };
    AddBit("Run Length Encode", OPTION_RUN_LENGTH_ENCODE, 1, static_cast<SetBit>(&C::SetRunLengthEncode),
           "This controls if the image is held in memory in a compressed format.  Images with tanslucency must be "
           "RLE to see the tanslucency.           Images that are designed to wrap (like window background "
           "textures) or that draw directly to the screen (like a load spinner) cannont be RLE encoded.");
    AddBit("RLE All Copy", OPTION_RLE_ALL_COPY, 0, static_cast<SetBit>(&C::SetRLEAllCopy),
           "This forces a frame that is RLEed to have no Fills in it.  Fills are   when the same pixel is repeated "
           "many times.  Things like JWindow Skin Alpha channels should set this so that they get the correct "
           "texture.   ");
    AddBit("Crop Color 0", OPTION_CROP_COLOR_0, 1, static_cast<SetBit>(&C::SetCropColor0), nullptr);
    AddBit("Do Dither", OPTION_DO_DITHER, 1, static_cast<SetBit>(&C::SetDoDither), nullptr);
    // This bit has no setter, so a change to it does not start a rebuild by itself as the others
    // do.
    AddBit("Change Bit Depth", OPTION_CHANGE_BIT_DEPTH, 1, nullptr, nullptr);
    AddBit("Loss Less 2", OPTION_LOSS_LESS, 0, static_cast<SetBit>(&C::SetLossLess),
           "This controls if the image is saved with lossy or loss less   compression.  Lossy compression makes a "
           "lower quality image and a smaller file size, Loss Less is perfect quality but a   larger file size.");
    // The quality ranges from 0 to 100 and starts at 80.
    CUintProperty* pQuality =
        JNEW CUintProperty("JPEG Quality 2", nullptr, JMEMBER_OFFSET(C, m_JpegQuality), 4, 0, EDIT_MODE_EDITABLE, 80,
                           static_cast<CUintProperty::SetFunction>(&C::SetJpegQuality), 0, 100);
    pQuality->SetHelpText("This controls the quality of the lossy compression.  A higher number makes a higher "
                          "quality image with a larger file size.  A lower number will make a lower quality image "
                          "with a smaller file size.");
    ADD_PROPERTY(C, pQuality);
    AddBit("Center Hot Spot", OPTION_CENTER_HOT_SPOT, 0, static_cast<SetBit>(&C::SetCenterHotSpot), nullptr);
    AddBit("Blended With Black", OPTION_BLENDED_WITH_BLACK, 1, static_cast<SetBit>(&C::SetBlendedWithBlack), nullptr);
    AddBit("Load Black Biased", OPTION_LOAD_BLACK_BIASED, 0, static_cast<SetBit>(&C::SetLoadBlackBiased), nullptr);
    ADD_PROPERTY(C, JNEW CListProperty("Blit Type", JMEMBER_OFFSET(C, m_BlitTypeIndex), 4, 0, GetBlitTypeList(),
                                       EDIT_MODE_EDITABLE, kTransparentMask,
                                       static_cast<CListPropertyABC::SetFunction>(&C::SetBlitTypeIndex), 0));
    // Loss Less and JPEG Quality stand here as retired names, and the live properties are called
    // Loss Less 2 and JPEG Quality 2. A new property must not take a name from this list.
    for (const char* Obsolete : {"Loss Less", "JPEG Quality", "Quality", "Image Quality", "Dither", "Remove Dead Alpha",
                                 "Remove Black Blending", "Final Bit Depth"})
        SGetClassInfo()->AddObsoletePropertyName(Obsolete);
}

CStandAloneFrame::CStandAloneFrame() : m_BlitTypeIndex(BlitTypeIndexOf(kTransparentMask))
{
    InitializeProperties();
}

CStandAloneFrame::~CStandAloneFrame()
{
    DestroyProperties();
}

// Settles a loaded file in which the option and the blit type disagree; the option wins. The index
// is assigned directly, because SetBlitTypeIndex would change the option and start a rebuild.
void CStandAloneFrame::PostLoad(CGenericTypedCObjectPointer* pSlot)
{
    CFrame::PostLoad(pSlot);
    const int BlackBias = BlitTypeIndexOf(kBlendBlackBias);
    if (GetOption(OPTION_LOAD_BLACK_BIASED))
        m_BlitTypeIndex = BlackBias;
    else if (m_BlitTypeIndex == BlackBias)
        // A file may say otherwise: the pixels were built without the bias, so the blit type follows them.
        m_BlitTypeIndex = BlitTypeIndexOf(kTransparentMask);
}

// Tells whether the bit really changed. The setters rebuild only then, so setting the same value
// again costs nothing.
bool CStandAloneFrame::StoreOption(u32 Bit, bool bOn)
{
    if (GetOption(Bit) == bOn) return false;
    if (bOn)
        m_BuildOptions |= Bit;
    else
        m_BuildOptions &= ~Bit;
    return true;
}

void CStandAloneFrame::SetRunLengthEncode(bool bOn)
{
    if (StoreOption(OPTION_RUN_LENGTH_ENCODE, bOn)) Rebuild();
}
void CStandAloneFrame::SetRLEAllCopy(bool bOn)
{
    if (StoreOption(OPTION_RLE_ALL_COPY, bOn)) Rebuild();
}
void CStandAloneFrame::SetCropColor0(bool bOn)
{
    if (StoreOption(OPTION_CROP_COLOR_0, bOn)) Rebuild();
}
void CStandAloneFrame::SetDoDither(bool bOn)
{
    if (StoreOption(OPTION_DO_DITHER, bOn)) Rebuild();
}
void CStandAloneFrame::SetLossLess(bool bOn)
{
    if (StoreOption(OPTION_LOSS_LESS, bOn)) Rebuild();
}
void CStandAloneFrame::SetJpegQuality(u32 Quality)
{
    if (Quality == m_JpegQuality) return;
    m_JpegQuality = Quality;
    Rebuild();
}
void CStandAloneFrame::SetCenterHotSpot(bool bOn)
{
    if (StoreOption(OPTION_CENTER_HOT_SPOT, bOn)) Rebuild();
}
void CStandAloneFrame::SetBlendedWithBlack(bool bOn)
{
    if (StoreOption(OPTION_BLENDED_WITH_BLACK, bOn)) Rebuild();
}
void CStandAloneFrame::SetLoadBlackBiased(bool bOn)
{
    if (!StoreOption(OPTION_LOAD_BLACK_BIASED, bOn)) return;
    // The blit type follows the option before Rebuild runs, because Rebuild saves the object first
    // and both values should reach the file together. Turning the option off always gives
    // Transparent Mask, whichever type was set before the bias.
    m_BlitTypeIndex = BlitTypeIndexOf(bOn ? kBlendBlackBias : kTransparentMask);
    Rebuild();
}
void CStandAloneFrame::SetBlitTypeIndex(int Index)
{
    if (Index == m_BlitTypeIndex) return;
    m_BlitTypeIndex = Index;
    // The name lookup also gives -1 when the list lacks the type. Without the first test, an index
    // of -1 would then pass for black bias.
    const bool bBlackBias = Index != -1 && Index == BlitTypeIndexOf(kBlendBlackBias);
    if (bBlackBias)
        m_BuildOptions |= OPTION_LOAD_BLACK_BIASED;
    else
        m_BuildOptions &= ~static_cast<u32>(OPTION_LOAD_BLACK_BIASED);
    Rebuild();
}

// An index outside the list, such as the -1 of a name not found, gives null, so callers have to be
// ready for that.
CBlitType* CStandAloneFrame::GetBlitType() const
{
    CBlitTypeList* pList = GetBlitTypeList();
    if (m_BlitTypeIndex < 0 || static_cast<u32>(m_BlitTypeIndex) >= pList->GetNumItems()) return nullptr;
    return pList->GetItem(m_BlitTypeIndex)->m_Value;
}

// Builds a chain from the options and hands it to the base class. Two settings outside this
// object, the stand-alone build options and the fill threshold, are changed for the length of that
// call. A return added between those changes and their reset would let them leak into the builds
// of other frames.
bool CStandAloneFrame::BuildFromSource(const char* Folder, const char* Name, CFrameFilter* pFilters,
                                       bool bInCacheFolder, int OpenFlags)
{
    // Works on a copy, so neither the caller's chain nor the shared default picks up the options
    // of this one frame.
    CFrameFilter Chain;
    (pFilters ? pFilters : GetDefaultFrameFilters())->CopyTo(&Chain);
    // Run-length encoding and the change of bit depth are taken out first, so that the options
    // below decide whether they come back.
    Chain.RemoveFilter(FILTER_RLE_0);
    Chain.RemoveFilter(FILTER_CHANGE_BIT_DEPTH);
    if (GetOption(OPTION_BLENDED_WITH_BLACK))
        Chain.AddFilter(FILTER_REMOVE_BLACK_BLENDING);
    else
        Chain.RemoveFilter(FILTER_REMOVE_BLACK_BLENDING);
    if (GetOption(OPTION_LOAD_BLACK_BIASED))
    {
        // The bias replaces the removal of black blending, which the option above may have just
        // added.
        Chain.RemoveFilter(FILTER_REMOVE_BLACK_BLENDING);
        Chain.AddFilter(FILTER_BLACK_BIAS);
    }
    if (GetOption(OPTION_CHANGE_BIT_DEPTH))
        Chain.AddFilter(GetOption(OPTION_DO_DITHER) ? FILTER_CHANGE_BIT_DEPTH_DITHER : FILTER_CHANGE_BIT_DEPTH);
    if (GetOption(OPTION_RUN_LENGTH_ENCODE)) Chain.AddFilter(FILTER_RLE_0);
    SetStandAloneBuildOptions(GetOption(OPTION_LOSS_LESS), static_cast<int>(m_JpegQuality));
    const u32 FillThreshold = CFilterRLEColor0::GetFillThreshold();
    // The threshold is shared by all run-length encoding, so its old value is kept above and put
    // back after the build.
    if (GetOption(OPTION_RUN_LENGTH_ENCODE) && GetOption(OPTION_RLE_ALL_COPY)) CFilterRLEColor0::SetFillThreshold(64);
    if (GetOption(OPTION_CENTER_HOT_SPOT))
        Chain.AddFilter(FILTER_CENTER_HOT_SPOT);
    else
        Chain.RemoveFilter(FILTER_CENTER_HOT_SPOT);
    if (GetOption(OPTION_CROP_COLOR_0))
        Chain.AddFilter(FILTER_CROP_COLOR_0);
    else
        Chain.RemoveFilter(FILTER_CROP_COLOR_0);
    const bool bBuilt = CFrame::BuildFromSource(Folder, Name, &Chain, bInCacheFolder, OpenFlags);
    CFilterRLEColor0::SetFillThreshold(FillThreshold);
    SetStandAloneBuildOptions(false, 65);
    return bBuilt;
}

// Does nothing outside the level editor, during a rebuild already under way, or for an object that
// has no file. This is why the setters can be called freely while a game loads its data.
void CStandAloneFrame::Rebuild()
{
    if (!IsLevelEditorOpen() || g_bRebuildingStandAloneFrame) return;
    CJString Path;
    if (!GetObjectFileName(this, &Path)) return;
    g_bRebuildingStandAloneFrame = true;
    // Saved before the build, because the build reads the object back. Otherwise the old settings
    // in the file would overwrite the change that led here.
    SaveObject(this);
    CJString Folder;
    CJString Name(Path);
    // Art/Icons/Sword.txt is split into the folder Art/Icons and the name Sword. A path without a
    // separator leaves the folder empty. The dot is searched for in the name alone, so one in a
    // folder name does no harm.
    const int Separator = LastIndexOf(Path, '/');
    if (Separator >= 0)
    {
        Folder = Path.Mid(0, Separator);
        Name = Path.Mid(Separator + 1);
    }
    const int Dot = LastIndexOf(Name, '.');
    if (Dot >= 0) Name = Name.Mid(0, Dot);
    // The 16-bit dump of the compressed cache; at other depths the saved object file is newer than the dump, which
    // rebuilds it all the same.
    CJString Cache;
    Cache.Format("%s/%s/-%s.frm16", GetCacheFolderName(), Folder.GetpChars(), Name.GetpChars());
    DeleteFile(Cache.GetpChars(), 0);
    // A null chain makes BuildFromSource start from the default frame filters.
    BuildFromSource(Folder.GetpChars(), Name.GetpChars(), nullptr, true, 0);
    g_bRebuildingStandAloneFrame = false;
}
