// The score board's picture panel: loading its pictures, the rotation and the strip transition.
#include "game/ScoreboardAdvertisement.h"

#include "blit/BlitNormal.h"
#include "blit/BlitNormalScale.h"
#include "blit/BlitType.h"
#include "files/File.h"
#include "files/HalFolders.h"
#include "foundation/JString.h"
#include "frames/Color.h"
#include "frames/Frame.h"
#include "frames/FrameImageIO.h"
#include "frames/FrameList.h"
#include "frames/JPEGFileIO.h"
#include "game/GameHost.h"
#include "game/ProductInfo.h"
#include "platform/HalSettings.h"

#include <cmath>
#include <filesystem>
#include <system_error>

namespace
{
// Keeps a list of panel-sized pictures and shows them in turn. LoadPictures fills the list from
// files and then from frames in g_FrameList, AddPicture turning each into an opaque copy that the
// list owns. Update counts m_TimeLeft down, calls NextPicture when it runs out and takes
// m_Transition from 1 to 0; Draw paints the plain picture or the strips from that state without
// changing it. Both use StripAt, so the strips reported as changed agree with those painted.
const int kStrips = 6;
// Six strips of 24 pixels fill the panel's width of 144 exactly, so kStrips, kStripWidth and
// kWidth have to change together.
const int kStripWidth = 24;
const int kMaxPictureSide = 4096;

int RoundHalfAway(float Value)
{
    return static_cast<int>(std::lround(Value));
}

// One strip of the transition (Transition 1 at its start, 0 at its end): the old picture squeezed into its left part,
// up to Split, darkening by OldShade; the new one widening to its right, lightening from NewShade.
struct SStrip
{
    int Split;
    int OldShade;
    int NewShade;
    // Compares the rounded values, so Update skips a strip whose split and shades come out the
    // same as before.
    bool operator==(const SStrip&) const = default;
};

SStrip StripAt(float Transition, int Index)
{
    const float u = 1.0f - Transition;
    // Each strip starts a twelfth of the transition after its left neighbour and takes half of it:
    // strip 0 moves while u goes from 0 to 1/2, strip 5 from 5/12 to 11/12.
    float p = 2.0f * (u - static_cast<float>(Index) / 12.0f);
    if (p < 0.0f) p = 0.0f;
    if (p > 1.0f) p = 1.0f;
    const float s = 1.0f - p;
    // Split counts from the panel's left edge, not the strip's. Transition 0.5 and Index 2 give p
    // 2/3 and s 1/3, so Split is 8 + 48 = 56, OldShade 170 and NewShade 85.
    return {RoundHalfAway(kStripWidth * s + static_cast<float>(kStripWidth * Index)), RoundHalfAway(p * 255.0f),
            RoundHalfAway(s * 255.0f)};
}

// A bare file name: no folder parts, no parent references, no control characters.
bool IsBaseName(const char* Name)
{
    if (!Name || !*Name) return false;
    if (Name[0] == '.' && Name[1] == '.' && Name[2] == 0) return false;
    if (Name[0] == '.' && Name[1] == 0) return false;
    // The cast to unsigned matters where char is signed: letters beyond ASCII would be negative
    // there and be refused as control characters.
    for (const char* p = Name; *p; ++p)
        if (*p == '/' || *p == '\\' || static_cast<unsigned char>(*p) < 32) return false;
    return true;
}

// The path of the folder's file whose name equals Name in any letter case; false when none.
bool FindInFolder(const CJString& Folder, const char* Name, CJString* pPath)
{
    if (Folder.IsEmpty()) return false;
    std::error_code Error;
    // The error code forms are used so that a folder that cannot be opened or read on ends the
    // search instead of throwing. The listing has no fixed order, so of names differing only in
    // case the first one met wins.
    for (std::filesystem::directory_iterator It(Folder.GetpChars(), Error), End; !Error && It != End;
         It.increment(Error))
    {
        const std::string FileName = It->path().filename().string();
        if (CJString(FileName.c_str()).CompareNoCase(Name) != 0) continue;
        *pPath = CJString(It->path().string().c_str());
        return true;
    }
    return false;
}
} // namespace

CScoreboardAdvertisement::CScoreboardAdvertisement(const char* Folder)
{
    if (Folder)
        m_Folder = Folder;
    else
        HalGetApplicationFolder(&m_Folder);
    // Needs m_Folder, so it follows the choice of folder above.
    LoadPictures();
    m_Previous = m_Current = 0;
}

CScoreboardAdvertisement::~CScoreboardAdvertisement()
{
    DeletePictures();
}

// The list owns its pictures, so they are deleted with it. Both indices return to 0, since old
// ones could lie beyond the end of a shorter list.
void CScoreboardAdvertisement::DeletePictures()
{
    m_Pictures.DeleteAll();
    m_Previous = m_Current = 0;
}

void CScoreboardAdvertisement::LoadPictures()
{
    DeletePictures();
    // The result is ignored on purpose of the loop below: without this picture the numbered ones
    // are still tried.
    LoadPicture("ChannelB.jpg");
    COptionsFile& Channel = GetChannelOptions();
    for (int N = 1; N <= kMaxAdditional; ++N)
    {
        CJString Key;
        Key.Format("Additional Advertisement %d", N);
        CJString Value;
        Channel.ReadString(Key.GetpChars(), &Value);
        // The first number that yields no picture ends the run, be it an empty value or an
        // unreadable file. With 1, 2 and 4 named, 4 is not reached.
        if (!LoadPicture(Value.GetpChars())) break;
    }
    // These names hold back frames of g_FrameList only; the files loaded above are not checked
    // against them.
    CJString Skip[4];
    for (int i = 0; i < 4; ++i)
    {
        CJString Key;
        Key.Format("Name Of Advertisement To Skip %d", i + 1);
        Channel.ReadString(Key.GetpChars(), &Skip[i]);
    }
    const int NumFrames = static_cast<int>(g_FrameList.GetNumItems());
    for (int Index = 0; Index < NumFrames; ++Index)
    {
        const CJString Name = g_FrameList.GetItemNameString(Index);
        if (Name.FindStringNoCase("Advertisement") < 0) continue;
        // Ends up just past the last slash of either kind: "art/Advertisement1.jpg" gives 4, and
        // the skip names are compared with "Advertisement1.jpg".
        int Start = 0;
        for (int i = 0; i < Name.GetLen(); ++i)
            if (Name.GetAt(i) == '/' || Name.GetAt(i) == '\\') Start = i + 1;
        const CJString FileName(Name.GetpChars() + Start);
        bool bSkipped = false;
        for (const CJString& SkipName : Skip)
            if (!SkipName.IsEmpty() && FileName.CompareNoCase(SkipName) == 0) bSkipped = true;
        if (bSkipped) continue;
        if (CFrame* pFrame = g_FrameList.GetItem(Index)) AddPicture(pFrame);
    }
}

bool CScoreboardAdvertisement::LoadPicture(const char* Name)
{
    if (!IsBaseName(Name)) return false;
    CJString Path;
    if (!FindInFolder(m_Folder, Name, &Path)) return false;
    CFrame Picture;
    if (!LoadJPEGIntoFrame(&Picture, Path.GetpChars(), CFile::modeAbsolutePath)) return false;
    if (Picture.GetWidth() > kMaxPictureSide || Picture.GetHeight() > kMaxPictureSide)
    {
        ReportImageFileError(Name, "larger than 4096 x 4096 pixels: left out of the score board's pictures");
        return false;
    }
    // Picture is a local frame, which is enough because AddPicture draws it into a frame of its
    // own.
    AddPicture(&Picture);
    return true;
}

void CScoreboardAdvertisement::AddPicture(CFrame* pSource)
{
    CFrame* pPicture = JNEW CFrame;
    pPicture->Create(kWidth, kHeight, GetGameBitDepth());
    // The opaque black shows around smaller pictures, and Covers relies on it.
    pPicture->Fill(CColor(0, 0, 0, 255));
    CRect Rect;
    pSource->GetRect(&Rect);
    // A 100 x 100 source lands at 22, 23; one 200 wide starts at -28 and loses 28 pixels on each
    // side. Subtracting left and top allows for a source rectangle that does not start at 0, 0.
    pPicture->BlitClipped(pSource, (kWidth - Rect.Width()) / 2 - Rect.left, (kHeight - Rect.Height()) / 2 - Rect.top,
                          &GetBlitNormal());
    m_Pictures.Add(pPicture);
}

void CScoreboardAdvertisement::NextPicture()
{
    const int NumPictures = static_cast<int>(m_Pictures.GetNumItems());
    // Set before the test for an empty list, so that an empty panel also waits ten seconds before
    // the next call from Update.
    m_TimeLeft = 10.0f;
    if (NumPictures == 0) return;
    m_Previous = m_Current;
    // Wraps to the first picture after the last. A single picture follows itself, and the
    // transition still runs.
    m_Current = m_Current + 1 >= NumPictures ? 0 : m_Current + 1;
    m_Transition = 1.0f;
    Invalidate(CRect(m_Position.x, m_Position.y, m_Position.x + kWidth, m_Position.y + kHeight));
}

CRect CScoreboardAdvertisement::Update(float Seconds)
{
    const CRect Whole(m_Position.x, m_Position.y, m_Position.x + kWidth, m_Position.y + kHeight);
    CRect Changed;
    m_TimeLeft -= Seconds;
    if (m_TimeLeft <= 0.0f)
    {
        NextPicture();
        if (m_Pictures.GetNumItems()) Changed = Whole;
    }
    if (m_Transition > 0.0f)
    {
        const float Before = m_Transition;
        // Two thirds per second makes the transition last 1.5 seconds, or about 90 updates of 1/60
        // second.
        m_Transition -= Seconds * (2.0f / 3.0f);
        if (m_Transition < 0.0f) m_Transition = 0.0f;
        // Only a negative Seconds could take the value above 1, the start of the transition.
        if (m_Transition > 1.0f) m_Transition = 1.0f;
        // At its end the panel shows the new picture plainly. Before, only the strips that move or change their
        // shade are drawn again: about half of them at any time.
        if (m_Transition == 0.0f)
            Changed = Whole;
        else
            for (int i = 0; i < kStrips; ++i)
                if (!(StripAt(Before, i) == StripAt(m_Transition, i)))
                    Changed.Union(CRect(Whole.left + kStripWidth * i, Whole.top,
                                        Whole.left + kStripWidth * (i + 1), Whole.bottom));
        // Between two updates all strips can round to the same values; the area is then empty and
        // the game is not told.
        if (Changed.left < Changed.right) Invalidate(Changed);
    }
    return Changed;
}

void CScoreboardAdvertisement::Draw(CFrameInterface* pDest)
{
    const int NumPictures = static_cast<int>(m_Pictures.GetNumItems());
    if (NumPictures == 0) return;
    const int px = m_Position.x, py = m_Position.y;
    if (m_Transition <= 0.0f)
    {
        pDest->BlitClipped(m_Pictures[static_cast<u32>(m_Current)], px, py, &GetBlitNormal());
        return;
    }
    for (int i = 0; i < kStrips; ++i)
    {
        const SStrip At = StripAt(m_Transition, i);
        CRect Strip(kStripWidth * i, 0, kStripWidth * i + kStripWidth, kHeight);
        CRect Old(px + kStripWidth * i, py, px + At.Split, py + kHeight);
        // Once a strip has finished, Split equals its left edge and the old part has no width;
        // before it starts, the new part has none. Such a part is skipped. Otherwise the strip's
        // full 24 source pixels are scaled into it.
        if (Old.right > Old.left)
        {
            pDest->Blit(m_Pictures[static_cast<u32>(m_Previous)], &Strip, &Old, &GetBlitNormalScale());
            pDest->FillRect(Old, CColor(0, 0, 0, static_cast<u32>(At.OldShade)));
        }
        CRect New(px + At.Split, py, px + kStripWidth * i + kStripWidth, py + kHeight);
        if (New.right > New.left)
        {
            pDest->Blit(m_Pictures[static_cast<u32>(m_Current)], &Strip, &New, &GetBlitNormalScale());
            pDest->FillRect(New, CColor(0, 0, 0, static_cast<u32>(At.NewShade)));
        }
    }
}

bool CScoreboardAdvertisement::Covers(const CRect& Area) const
{
    // Each strip is drawn whole, part old picture and part new, from pictures made opaque when added.
    return m_Pictures.GetNumItems() > 0 && Area.left >= m_Position.x && Area.top >= m_Position.y &&
           Area.right <= m_Position.x + kWidth && Area.bottom <= m_Position.y + kHeight;
}

void CScoreboardAdvertisement::Invalidate(const CRect& Area)
{
    // Without a game object the panel still works, and the caller of Update has the changed area
    // from its result.
    if (g_pGame) g_pGame->AddInvalidRect(Area);
}
