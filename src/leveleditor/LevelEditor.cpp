// The level editor's entry points and hooks, and the editor window's life: construction over a fresh game on the
// round, saving on close, update and draw, the routing of mouse and keys, test play and the menu commands.
#include "leveleditor/LevelEditor.h"

#include "editors/ObjectEditor.h"
#include "files/File.h"
#include "files/FileBuf.h"
#include "files/FileSystem.h"
#include "files/HalFolders.h"
#include "foundation/Debug.h"
#include "foundation/HalPath.h"
#include "foundation/Log.h"
#include "frames/Color.h"
#include "frames/FontList.h"
#include "frames/FrameInterface.h"
#include "frames/LevelEditorState.h"
#include "frames/PolygonDraw.h"
#include "frontend/SelectRoundSetMenu.h"
#include "frontend/TavolinPauseMenu.h"
#include "game/BrickBase.h"
#include "game/BrickPlugIn.h"
#include "game/GameHost.h"
#include "game/Playfield.h"
#include "game/ProductInfo.h"
#include "leveleditor/BrickLayoutEditorWindow.h"
#include "leveleditor/BrickPolygonEditor.h"
#include "leveleditor/BrickToolPalette.h"
#include "leveleditor/EditorTool.h"
#include "leveleditor/RoundSetEditorWindow.h"
#include "math/Polygon2D.h"
#include "object/ObjectArray.h"
#include "object/ObjectClipboard.h"
#include "object/Translator.h"
#include "platform/HalSettings.h"
#include "platform/HalSystem.h"
#include "records/Stats.h"
#include "rounds/BrickLayout.h"
#include "rounds/RoundSet.h"
#include "shell/Cheat.h"
#include "shell/MouseState.h"
#include "shell/windows/JMessageBox.h"
#include "shell/windows/ScreenWindow.h"
#include "shell/windows/JWindowClassicTheme.h"
#include "sprites/Background.h"
#include "sprites/Sprite.h"
#include "sprites/SpriteHooks.h"
#include "sprites/SpriteList.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

CBrickLayoutEditorWindow* g_pBrickLayoutEditorWindow = nullptr;
u32 g_EditorTickCounter = 0;

namespace
{
// Below the user data folder. The sweep of unfinished saves takes only the temporaries of the kept sets' kind
// ("<name>.TavolinUV.tmpXXXXXX"), so it leaves the kept sets and whatever else a designer put there.
const char* const kUnsavedFolder = "Unsaved Rounds";

// Our default is empty: "Editor Documentation" shows only where the distribution's key store names an address.
const char* const kDefaultDocumentationAddress = "";

CJWindow* GetGameRootWindow()
{
    return CScreenWindow::Instance();
}

// The playfield's round index, or 0 when it is outside the set.
int GetShownRoundIndex()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_RoundIndex < 0 ||
        static_cast<unsigned>(pPlayfield->m_RoundIndex) >= pPlayfield->GetNumRounds())
        return 0;
    return pPlayfield->m_RoundIndex;
}

// The round last opened in the editor this run, and the set it belongs to.
struct SLastEdited
{
    CJString SetName;
    int Round = -1;
};
SLastEdited& LastEdited()
{
    static SLastEdited s_Last;
    return s_Last;
}

// The round the editor opens on: the playfield's round of the set; from the menus, where the playfield shows no round
// of the set, the round last edited in this run while its set is still the current one, else the first.
int GetOpeningRoundIndex()
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || pPlayfield->m_RoundIndex >= 0) return GetShownRoundIndex();
    const SLastEdited& Last = LastEdited();
    const bool bSameSet = Last.SetName.Compare(GetStats()->GetSelectedRoundSetName()) == 0;
    if (bSameSet && Last.Round >= 0 && static_cast<unsigned>(Last.Round) < pPlayfield->GetNumRounds())
        return Last.Round;
    return 0;
}

void TellOfNoRounds(CJWindow* pEditor)
{
    pEditor->ShowMessageBox(
        CJString("No Rounds"),
        CJString("This round set has no rounds. To add one, choose Edit > Edit Round Set, press Insert, "
                 "then Edit to work on the new round."));
}

int GetPlayerDifficulty()
{
    return static_cast<int>(GetStats()->GetLastSelectedDifficulty());
}

// Closes the editor once its round is saved. False when the save failed: the editor then stays open with the
// designer's changes and has said which round could not be saved.
bool CloseEditorWindow()
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor) return true;
    if (!pEditor->SaveRound(true, true)) return false;
    pEditor->EmptySelectionForClose();
    pEditor->Close();
    return true;
}

bool IsEditorOpenHook()
{
    return g_pBrickLayoutEditorWindow != nullptr;
}

CJWindow* GetObjectEditorParent()
{
    return g_pBrickLayoutEditorWindow;
}

// The thin selection outlines vanish on bricks of their own colours (red, gold, brown): a white ring round a black
// one, two pixels outside the brick's cell, shows on every colour.
void DrawSelectionRing(CFrameInterface* pDest, CBrickBase* pBrick, CSprite* pSprite)
{
    const CPolygon2D* pShape = pBrick->GetGridPolygon();
    if (!pShape || pShape->GetNumPoints() == 0) pShape = pBrick->GetCollisionPolygon(pSprite);
    if (!pShape || pShape->GetNumPoints() == 0) return;
    const CRect Box = pShape->GetBoundingRect(pSprite->m_Position);
    pDest->DrawRect(Box.left - 2, Box.top - 2, Box.right + 2, Box.bottom + 2, CColor(0, 0, 0, 255));
    pDest->DrawRect(Box.left - 3, Box.top - 3, Box.right + 3, Box.bottom + 3, CColor(255, 255, 255, 255));
}

bool Overlaps(const CRect& a, const CRect& b)
{
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// The property sheet opens where the designer last left it, but never over the brick it edits: then it goes beside
// the brick (on the side with more room), else above or below it, inside the screen.
void KeepClearOfBrick(CJWindow* pSheet, CBrickBase* pBrick)
{
    CSprite* pSprite = pBrick ? pBrick->GetSprite() : nullptr;
    CJWindow* pScreen = GetGameRootWindow();
    if (!pSprite || !pScreen) return;
    const int x = static_cast<int>(pSprite->m_Position.x), y = static_cast<int>(pSprite->m_Position.y);
    constexpr int kMargin = 6;
    const CRect Brick(
        x - CBrickLayoutEditorWindow::kBrickOffsetX - kMargin, y - CBrickLayoutEditorWindow::kBrickOffsetY - kMargin,
        x + CBrickLayoutEditorWindow::kBrickOffsetX + kMargin, y + CBrickLayoutEditorWindow::kBrickOffsetY + kMargin);
    const CRect& Sheet = pSheet->GetAbsoluteRect();
    if (!Overlaps(Sheet, Brick)) return;
    const int Width = Sheet.right - Sheet.left, Height = Sheet.bottom - Sheet.top;
    const int ScreenWidth = pScreen->GetWidth(), ScreenHeight = pScreen->GetHeight();
    auto Clamp = [](int Value, int Size, int Limit) { return std::max(0, std::min(Value, Limit - Size)); };
    const bool bRightFirst = x < ScreenWidth / 2;
    const CPoint Places[] = {
        CPoint(bRightFirst ? Brick.right : Brick.left - Width, Clamp(Sheet.top, Height, ScreenHeight)),
        CPoint(bRightFirst ? Brick.left - Width : Brick.right, Clamp(Sheet.top, Height, ScreenHeight)),
        CPoint(Clamp(Sheet.left, Width, ScreenWidth), Brick.bottom),
        CPoint(Clamp(Sheet.left, Width, ScreenWidth), Brick.top - Height)};
    for (const CPoint& Place : Places)
    {
        const CRect Moved(Place.x, Place.y, Place.x + Width, Place.y + Height);
        if (Moved.left < 0 || Moved.top < 0 || Moved.right > ScreenWidth || Moved.bottom > ScreenHeight) continue;
        if (Overlaps(Moved, Brick)) continue;
        const CRect& Parent = pSheet->GetParent()->GetAbsoluteRect();
        pSheet->SetPosition(Place.x - Parent.left, Place.y - Parent.top);
        return;
    }
}

// Work that closes or replaces the editor runs from the game's queue, after the handler that asked has returned.
class CEditorDeferredCommand : public CCommand
{
public:
    enum
    {
        kOpenAtRound,
        kOpenOnCurrentSet,
        kTestPlay,
        kExit
    };
    CEditorDeferredCommand(int What, int Value) : m_What(What), m_Value(Value) {}
    void Execute() override;

private:
    int m_What;
    int m_Value;
};

void CEditorDeferredCommand::Execute()
{
    switch (m_What)
    {
    case kOpenAtRound:
        OpenLevelEditorAtRound(m_Value);
        break;
    case kOpenOnCurrentSet: {
        CPlayfield* pPlayfield = GetPlayfield();
        if (!pPlayfield) return;
        if (pPlayfield->GetNumRounds() > 0)
        {
            OpenLevelEditorAtRound(0);
            break;
        }
        // A set without rounds: the editor opens again on nothing, so that no brick or name of the previous set's
        // round stays shown or editable.
        CloseObjectEditorWindow();
        if (!CloseEditorWindow()) return;
        pPlayfield->m_RoundIndex = 0;
        pPlayfield->m_LayoutIndex = -1;
        OpenLevelEditor();
        break;
    }
    case kTestPlay: {
        CloseObjectEditorWindow();
        if (!CloseEditorWindow()) return;
        CPlayfield* pPlayfield = GetPlayfield();
        if (!pPlayfield) return;
        pPlayfield->StartNewGame(GetShownRoundIndex(), GetPlayerDifficulty(), false, true, m_Value, false);
        // A test play never enters the high scores.
        pPlayfield->MarkCheated(false);
        break;
    }
    case kExit:
        CloseObjectEditorWindow();
        if (!CloseEditorWindow()) return;
        if (g_pGame) g_pGame->ActivateMainMenu();
        break;
    }
}
} // namespace

// ---- Entry points and hooks -----------------------------------------------------------------------------------------

void OpenLevelEditor()
{
    if (g_pBrickLayoutEditorWindow) return;
    CJWindow* pRoot = GetGameRootWindow();
    if (!pRoot) return;
    CBrickLayoutEditorWindow* pEditor = JNEW CBrickLayoutEditorWindow;
    pRoot->AddChild(pEditor, CJWindow::kPlaceKeep, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
}

void OpenLevelEditorAtRound(int Round)
{
    CPlayfield* pPlayfield = GetPlayfield();
    if (!pPlayfield || Round < 0 || static_cast<unsigned>(Round) >= pPlayfield->GetNumRounds()) return;
    if (!CloseEditorWindow()) return;
    pPlayfield->m_RoundIndex = Round;
    pPlayfield->m_LayoutIndex = -1;
    OpenLevelEditor();
}

namespace
{
// What could not be written on the way out, kept aside; stderr says where, or that it is lost (false).
bool KeepAside(CObject* pSet, const char* What)
{
    const CJString Kept = KeepUnsavedRoundSet(pSet);
    if (Kept.IsNotEmpty())
        Log(ELogLevel::Error, "%s could not be saved; its round set was kept in \"%s\"", What,
            EscapeForReport(Kept.GetpChars(), 1024).GetpChars());
    else
        Log(ELogLevel::Error, "%s could not be saved, nor kept aside: the edits are lost", What);
    return Kept.IsNotEmpty();
}
} // namespace

bool CloseLevelEditor()
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor) return true;
    // The editor goes whatever happens (a stop signal waits for no answer): a round, or a round list's changes, that
    // could not be saved is kept aside with its whole set, so that no edit is lost. A round of a set of round files
    // lies in a file of its own: each is tried.
    CObject* pRoundFile = nullptr;
    if (!pEditor->SaveShownRound(true, false))
        if (CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound()) pRoundFile = pRound->GetSaveOwner();
    CRoundSetEditorWindow* pList = pEditor->GetRoundSetWindow();
    CObject* pSetFile = pList && !pList->SaveSet(false) ? GetCurrentRoundSet() : nullptr;
    bool bKept = true;
    if (pRoundFile) bKept = KeepAside(pRoundFile, "The edited round");
    if (pSetFile && pSetFile != pRoundFile) bKept = KeepAside(pSetFile, "The round list's changes") && bKept;
    pEditor->EmptySelectionForClose();
    pEditor->Close();
    return bKept;
}

CJString SavedFileForDisplay(const CObject* pOwner)
{
    CJString FileName;
    if (!pOwner || !GetObjectFileName(pOwner, &FileName)) return CJString("(no file)");
    std::string Path = FileName.GetpChars();
    if (!Path.empty() && Path[0] != '/')
    {
        char Folder[4096];
        if (getcwd(Folder, sizeof(Folder)))
            Path = std::string(Folder) + "/" + (Path.rfind("./", 0) == 0 ? Path.substr(2) : Path);
    }
    return FileNameToDisplayText(Path.c_str());
}

CJString KeepUnsavedRoundSet(CObject* pOwner)
{
    if (!pOwner) return CJString();
    CJString FileName;
    std::string SetName = "Round Set";
    if (GetObjectFileName(pOwner, &FileName))
    {
        SetName = HalGetFileNameFromPath(FileName.GetpChars());
        if (const std::size_t Dot = SetName.rfind('.'); Dot != std::string::npos && Dot > 0) SetName.erase(Dot);
    }
    char Stamp[32] = "";
    const std::time_t Now = std::time(nullptr);
    std::tm Local = {};
    localtime_r(&Now, &Local);
    std::strftime(Stamp, sizeof(Stamp), "%Y-%m-%d %H-%M-%S", &Local);
    HalEnsureUserDataFolder();
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/" + kUnsavedFolder;
    HalCreateFolderPath(Folder.c_str());
    const std::string Stem = Folder + "/" + SetName + " unsaved " + Stamp;
    const std::string Extension = std::string(".") + CRoundSet::GetFileExtension();
    // The set is written under a temporary name of a kept set's kind, "<kept name>.tmpXXXXXX", which the next
    // start's sweep takes (and so the file layer's own temporary of it), and takes a kept set's name only once it is
    // whole on the disk: a kill or a full disk in between leaves no kept name that would not read, and nothing the
    // next start leaves behind. The temporary name is taken first, so the save replaces a file and the file layer
    // syncs the set before it is done.
    std::string Temp = Stem + Extension + ".tmpXXXXXX";
    const int Reserved = mkostemp(Temp.data(), O_CLOEXEC);
    if (Reserved < 0) return CJString();
    ::close(Reserved);
    if (!pOwner->SaveToFile(Temp.c_str(), CFile::modeAbsolutePath))
    {
        unlink(Temp.c_str());
        return CJString();
    }
    // A name of its own: an earlier kept set is never replaced, also one another run keeps in the same second.
    std::string Kept;
    for (int Attempt = 1; Attempt < 100 && Kept.empty(); ++Attempt)
    {
        std::string Path = Stem;
        if (Attempt > 1) Path += " " + std::to_string(Attempt);
        Path += Extension;
        if (HalRenameNoReplace(Temp.c_str(), Path.c_str()))
            Kept = Path;
        else if (errno != EEXIST)
            break;
    }
    if (Kept.empty())
    {
        unlink(Temp.c_str());
        return CJString();
    }
    // The new name itself on the disk, so that a crash after the program ends does not take it away. The set is whole
    // under its name already: a folder that cannot be flushed does not undo the keep.
    SyncFolder(Folder.c_str());
    return CJString(Kept.c_str());
}

namespace
{
// The file a set kept as KeptName ("<file name> unsaved <date and time>[ n].<extension>") came from, as a whole path:
// the listed round set of that file name, else where the designer's own sets are made ("./Rounds/"). A round kept
// alone (a set of round files saves each round in its own file) came from the listed round of that name.
std::string GetKeptSetOrigin(const std::string& KeptName, bool bRound)
{
    const std::size_t Cut = KeptName.rfind(" unsaved ");
    std::string SetName = KeptName.substr(0, Cut);
    if (Cut == std::string::npos)
        if (const std::size_t Dot = SetName.rfind('.'); Dot != std::string::npos && Dot > 0) SetName.erase(Dot);
    CJString Path;
    if (bRound)
    {
        // Rounds are listed by the names of their files.
        const int Index = GetRoundList()->Find(SetName.c_str(), -1);
        if (Index >= 0)
            GetRoundList()->GetItemFilePath(Index, &Path);
        else
            Path.MakePath(GetRoundList()->GetFolderName(), SetName.c_str(), CBrickLayout::GetFileExtension());
    }
    else
    {
        // The set whose record a file of that name keeps: the player's records are keyed by a set's file name.
        const int Index = FindRoundSetByKey(SetName.c_str());
        if (Index >= 0)
            GetRoundSetList()->GetItemFilePath(Index, &Path);
        else
            Path = ("./Rounds/" + SetName + "." + CRoundSet::GetFileExtension()).c_str();
    }
    // A path of its own ("./Rounds/...") leads from the current folder, any other name from the data root.
    const int Flags = ObjectArrayDetail::IsPathOfItsOwn(Path) ? CFile::modeAbsolutePath : 0;
    std::string Full = GetDataRootPath(Path.GetpChars(), Flags).GetpChars();
    if (Full.rfind("./", 0) == 0) Full.erase(0, 2);
    char Here[4096];
    if (!Full.empty() && Full[0] != '/' && getcwd(Here, sizeof(Here))) Full = std::string(Here) + "/" + Full;
    return Full;
}

// A file of the folder of kept sets, as read at the start.
struct SKeptFile
{
    std::string Name;
    std::string Origin; // read whole: the file it is to be put in place of
    CJString Why;       // does not read: why
    bool bRound = false;
};

// Reads the kept file Name of Folder as the set list reads a set, without listing it or keeping what it holds. What
// the keep writes is a round set, or a round where a set of round files saves its rounds alone.
SKeptFile ReadKeptFile(const std::string& Folder, const std::string& Name)
{
    SKeptFile File;
    File.Name = Name;
    const std::unique_ptr<CObject> pRead(ReadRoundSetFileAside(CJString((Folder + "/" + Name).c_str()), &File.Why));
    File.bRound = pRead && pRead->IsA(CBrickLayout::SGetClassInfo());
    if (pRead && (File.bRound || pRead->IsA(CRoundSet::SGetClassInfo())))
        File.Origin = GetKeptSetOrigin(Name, File.bRound);
    else if (pRead)
        File.Why = DescribeWrongClass(pRead.get(), CRoundSet::SGetClassInfo());
    return File;
}

// The notice over the main menu, naming the folder first; of the kept files (the whole ones, then the damaged ones)
// only the first Shown are listed, and a list cut short says how many more it holds.
CJString ComposeKeptNotice(const std::string& Folder, const std::vector<SKeptFile>& Whole,
                           const std::vector<SKeptFile>& Damaged, std::size_t Shown)
{
    CJString Text;
    Text.Format("When the program last ended, round sets whose edits could not be saved were kept aside in the folder "
                "\"%s\".",
                FileNameToDisplayText(Folder.c_str()).GetpChars());
    if (!Whole.empty())
    {
        Text += "\n\nKept whole:";
        bool bRounds = false;
        for (std::size_t i = 0; i < Whole.size() && i < Shown; ++i)
        {
            Text += "\n\"";
            Text += FileNameToDisplayText(Whole[i].Name.c_str());
            Text += Whole[i].bRound ? "\", a round from \"" : "\", from \"";
            Text += FileNameToDisplayText(Whole[i].Origin.c_str());
            Text += "\"";
            bRounds = bRounds || Whole[i].bRound;
        }
        if (Shown < Whole.size()) Text.AppendFormat("\nand %zu more", Whole.size() - Shown);
        // Moved in under its own name, a kept set would be a new set with no round completed: only its first round
        // could be edited. In its set's place it keeps that set's name, and so the maker's record.
        Text += "\n\nTo use one, close the program and put it in place of the set it came from, under that file's "
                "name: the set keeps its record, so every round can still be edited.";
        if (bRounds) Text += " A round kept alone goes in place of its round file.";
    }
    if (!Damaged.empty())
    {
        Text += "\n\nThese do not read whole, and are no use in place of any file:";
        const std::size_t ShownDamaged = Shown > Whole.size() ? Shown - Whole.size() : 0;
        for (std::size_t i = 0; i < Damaged.size() && i < ShownDamaged; ++i)
        {
            Text += "\n\"";
            Text += FileNameToDisplayText(Damaged[i].Name.c_str());
            Text += "\": ";
            Text += Damaged[i].Why;
        }
        if (ShownDamaged < Damaged.size()) Text.AppendFormat("\nand %zu more", Damaged.size() - ShownDamaged);
    }
    return Text;
}

// Whether the message box showing Text stands wholly on pRoot.
bool FitsOn(CJWindow* pRoot, const CJString& Title, const CJString& Text)
{
    const std::unique_ptr<CJMessageBox> pBox(JNEW CJMessageBox(pRoot, Title, Text, nullptr, nullptr, nullptr, false));
    return pBox->GetHeight() <= pRoot->GetHeight() && pBox->GetWidth() <= pRoot->GetWidth();
}
} // namespace

void TellOfUnsavedRoundSets()
{
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/" + kUnsavedFolder;
    std::vector<std::string> Names;
    if (DIR* pFolder = opendir(Folder.c_str()))
    {
        while (const dirent* pEntry = readdir(pFolder))
        {
            const char* pDot = std::strrchr(pEntry->d_name, '.');
            if (pDot && pDot != pEntry->d_name && strcasecmp(pDot + 1, CRoundSet::GetFileExtension()) == 0)
                Names.push_back(pEntry->d_name);
        }
        closedir(pFolder);
    }
    if (Names.empty()) return;
    std::sort(Names.begin(), Names.end());
    // Each is read before it is called kept: a file a kill or a full disk cut short, or an empty one an earlier
    // version reserved its name with, is told as damaged, never offered to be put in place of a set.
    std::vector<SKeptFile> Whole, Damaged;
    for (const std::string& Name : Names)
    {
        SKeptFile File = ReadKeptFile(Folder, Name);
        const CJString Shown = EscapeForReport((Folder + "/" + Name).c_str(), 1024);
        if (File.Why.IsEmpty())
            Log(ELogLevel::Warning, "%s kept aside when its edits could not be saved: \"%s\", from \"%s\"",
                File.bRound ? "A round" : "A round set", Shown.GetpChars(),
                EscapeForReport(File.Origin.c_str(), 1024).GetpChars());
        else
            Log(ELogLevel::Warning, "A file kept aside when edits could not be saved does not read whole: \"%s\": %s",
                Shown.GetpChars(), EscapeForReport(File.Why.GetpChars(), 1024).GetpChars());
        (File.Why.IsEmpty() ? Whole : Damaged).push_back(std::move(File));
    }
    CJWindow* pRoot = GetGameRootWindow();
    if (!pRoot) return;
    // As many as the box can list on the screen: the most whose box still fits, found by halving.
    const CJString Title("Unsaved Rounds Kept");
    const std::size_t Total = Whole.size() + Damaged.size();
    std::size_t Shown = Total;
    if (!FitsOn(pRoot, Title, ComposeKeptNotice(Folder, Whole, Damaged, Total)))
    {
        std::size_t Fitting = 0, TooMany = Total;
        while (TooMany - Fitting > 1)
        {
            const std::size_t Middle = (Fitting + TooMany) / 2;
            (FitsOn(pRoot, Title, ComposeKeptNotice(Folder, Whole, Damaged, Middle)) ? Fitting : TooMany) = Middle;
        }
        Shown = Fitting;
    }
    pRoot->ShowMessageBox(Title, ComposeKeptNotice(Folder, Whole, Damaged, Shown));
}

void RemoveUnfinishedUnsavedRoundSets()
{
    // The sweep of unfinished saves, for a folder the game writes only when it keeps a set.
    const std::string Folder = std::string(HalGetUserDataFolder().GetpChars()) + "/" + kUnsavedFolder + "/";
    const char* const Kinds[] = {CRoundSet::GetFileExtension(), nullptr};
    HalRemoveStaleTempFilesOfKinds(Folder.c_str(), Kinds);
}

bool SaveLevelEditorBeforeQuit()
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    return !pEditor || pEditor->SaveRound(true, true);
}

void InstallLevelEditorHooks()
{
    SetLevelEditorOpenHook(IsEditorOpenHook);
    SetSpriteEditorOverlayHook(DrawSpriteEditorOverlayForGame);
    SetObjectEditorParentHook(GetObjectEditorParent);
    SPlayfieldEditorHooks Play;
    Play.pDrawBackgroundLayers = [](CFrameInterface* pDest, int Group) {
        if (g_pBrickLayoutEditorWindow) DrawEditorBackgroundLayers(pDest, Group);
    };
    Play.pReopen = PostOpenLevelEditor;
    SetPlayfieldEditorHooks(Play);
}

void DrawSpriteEditorOverlayForGame(CFrameInterface* pDest, CSprite* pSprite)
{
    CBrickLayoutEditorWindow* pEditor = g_pBrickLayoutEditorWindow;
    if (!pEditor || !pSprite) return;
    if (CSpriteAI* pAI = pSprite->FindAI(CBrickBase::SGetClassInfo()))
    {
        CBrickBase* pBrick = static_cast<CBrickBase*>(pAI);
        const bool bSelected = pEditor->IsSelected(pBrick);
        CBrickEditorDrawInfo Info;
        Info.m_pDest = pDest;
        Info.m_pSprite = pSprite;
        Info.m_Color = g_EditorTickCounter;
        Info.m_bSelected = bSelected ? 1 : 0;
        Info.m_One = 1;
        Info.m_Brightness = bSelected ? 255 : 0;
        Info.m_FrameCounter = g_EditorTickCounter;
        pBrick->DrawEditorOverlay(&Info);
        if (bSelected) DrawSelectionRing(pDest, pBrick, pSprite);
        return;
    }
    if (CPolygon2D* pPolygon = pSprite->GetCollisionPolygon())
        DrawPolygon(pDest, *pPolygon, pSprite->m_Position.x, pSprite->m_Position.y, CColor(0, 128, 0, 255), nullptr, 0);
}

void DrawEditorBackgroundLayers(CFrameInterface* pDest, int Group)
{
    CBrickLayout* pRound = CBrickLayoutEditorWindow::GetRound();
    if (!pRound) return;
    CBackgroundDefinitionList* pList = CBackgroundDefinitionList::Instance();
    if (pRound->m_BackgroundType < 0 || static_cast<unsigned>(pRound->m_BackgroundType) >= pList->GetNumItems()) return;
    if (CBackgroundDefinition* pBackground = pList->GetItem(pRound->m_BackgroundType))
        pBackground->DrawGeneratorsForEditor(pDest, static_cast<u32>(Group));
}

// ---- The tool base --------------------------------------------------------------------------------------------------

CEditorTool::CEditorTool()
    : CJWindow(g_pBrickLayoutEditorWindow, "A Level Editor Tool"), m_pEditorWindow(g_pBrickLayoutEditorWindow)
{
    SetPosition(0, 0);
}

// ---- The window's life --------------------------------------------------------------------------------------------

CBrickBase* CBrickLayoutEditorWindow::GetFirstSelectedBrick() const
{
    return m_SelectedBricks.GetNumBricks() > 0 ? m_SelectedBricks.GetBrick(0) : nullptr;
}

CBrickBase* CBrickLayoutEditorWindow::GetSingleSelectedBrick() const
{
    return m_SelectedBricks.GetNumBricks() == 1 ? m_SelectedBricks.GetBrick(0) : nullptr;
}

CBrickLayout* CBrickLayoutEditorWindow::GetRound()
{
    CPlayfield* pPlayfield = GetPlayfield();
    return pPlayfield ? pPlayfield->GetCurrentLayout() : nullptr;
}

CBrickLayoutEditorWindow::CBrickLayoutEditorWindow() : CJWindow(GetGameRootWindow(), "Editor")
{
    g_pBrickLayoutEditorWindow = this;
    // Words typed into the editor's fields must not trigger the game's cheat words.
    CheatList::Instance()->Disable();
    // The tool is built with this window as its parent, so the global must be set first.
    m_pPolygonEditor = JNEW CBrickPolygonEditor;
    SetSkinTheme(CJWindowClassicTheme::GetDefaultTheme());
    // Without the font (content that lacks it) the window keeps the one it inherits.
    const int FontIndex = g_FontList.Find("Med Gold", -1);
    if (FontIndex >= 0)
        if (CFont* pFont = g_FontList.GetItem(FontIndex)) SetFont(pFont);
    SetPositionAndSize(0, 0, 9999, 9999);
    m_SelectedBricks.RemoveAll();

    const int Round = GetOpeningRoundIndex();
    LastEdited().SetName = GetStats()->GetSelectedRoundSetName();
    LastEdited().Round = Round;
    if (g_pGame)
        g_pGame->StartNewGame(GetPlayerDifficulty(), Round);
    else if (CPlayfield* pPlayfield = GetPlayfield())
        pPlayfield->StartNewGame(Round, GetPlayerDifficulty(), false, false, 0, false);

    m_pPalette = JNEW CJBrickToolPalette(this);
    AddChild(m_pPalette, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    ActivateChild(m_pPalette);

    CBrickLayout* pRound = GetRound();
    m_bRoundEditable = pRound && pRound->CanSaveThroughOwner();
    ShowTutorialByName("Editor", false);
    // An empty play area alone would not say why nothing can be placed. Said from the first update, once the
    // window stands on the screen: a box made now would be centred on this oversized window, out of sight.
    if (!pRound && GetCurrentRoundSet()->GetNumRounds() == 0) m_bShowCannotModify = true;

    if (CPlayfield* pPlayfield = GetPlayfield()) pPlayfield->m_pBricks->DeleteAllSprites();
    RebuildBricks(false);
    m_pOpenedRound = pRound;
    m_SavedText = GetRoundText();
}

CBrickLayoutEditorWindow::~CBrickLayoutEditorWindow()
{
    CheatList::Instance()->Enable();
    SetActiveTool(nullptr);
    delete m_pPolygonEditor;
    m_pPolygonEditor = nullptr;
    // Every way of closing saved the round first (SaveRound).
    CBrickLayout::RemoveBrickAIs();
    DestroyRemovedBricks();
    g_pBrickLayoutEditorWindow = nullptr;
    // The selection lends the round's bricks: it must be empty here, or destroying it would destroy them.
    JASSERT(m_SelectedBricks.GetNumBricks() == 0);
    m_SelectedBricks.RemoveAll();
}

CJString CBrickLayoutEditorWindow::GetRoundText() const
{
    CBrickLayout* pRound = GetRound();
    if (!pRound) return CJString();
    int Length = 0;
    u8* pText = pRound->WriteToTextBuffer(&Length);
    CJString Text;
    if (pText && Length > 0) Text.Set(reinterpret_cast<const char*>(pText), Length);
    delete[] pText;
    return Text;
}

bool CBrickLayoutEditorWindow::IsEditedRoundShown() const
{
    return m_pOpenedRound && GetRound() == m_pOpenedRound;
}

bool CBrickLayoutEditorWindow::IsRoundChanged() const
{
    return IsEditedRoundShown() && GetRoundText().Compare(m_SavedText) != 0;
}

bool CBrickLayoutEditorWindow::SaveRound(bool bClosing, bool bShowFailure)
{
    if (!SaveShownRound(bClosing, bShowFailure)) return false;
    CRoundSetEditorWindow* pList = GetRoundSetWindow();
    return !pList || pList->SaveSet(bShowFailure);
}

CRoundSetEditorWindow* CBrickLayoutEditorWindow::GetRoundSetWindow() const
{
    for (CJWindow* pChild = GetFrontChild(); pChild; pChild = pChild->GetNextSibling())
        if (auto* pList = dynamic_cast<CRoundSetEditorWindow*>(pChild)) return pList;
    return nullptr;
}

bool CBrickLayoutEditorWindow::SaveShownRound(bool bClosing, bool bShowFailure)
{
    // Another set under the editor (its own was deleted, or another was chosen after this one was saved): nothing
    // shown is this editor's to save. An unchanged round is not written either (a packed round cannot be).
    if (!IsRoundChanged()) return true;
    CBrickLayout* pRound = GetRound();
    if (bClosing)
    {
        pRound->KeepBricksInsidePlayArea();
        RebuildBricks(true);
    }
    // What the system said of the failed write (a full disk, a folder that refuses it), for the designer to mend.
    errno = 0;
    if (pRound->SaveThroughOwner())
    {
        m_SavedText = GetRoundText();
        return true;
    }
    const int Error = errno;
    if (bShowFailure)
    {
        const CJString FileName = SavedFileForDisplay(pRound->GetSaveOwner());
        CJString Number;
        FormatRoundNumber(Number, GetShownRoundIndex());
        CJString Reason;
        if (Error != 0) Reason.Format(": %s", std::strerror(Error));
        CJString Text;
        Text.Format("Round %s, \"%s\", could not be saved to \"%s\"%s. The editor stays open with your changes: "
                    "save again once the file can be written.",
                    Number.GetpChars(), pRound->GetDisplayName().GetpChars(), FileName.GetpChars(), Reason.GetpChars());
        ShowMessageBox(CJString("Round Not Saved"), Text);
    }
    return false;
}

void CBrickLayoutEditorWindow::Update(float Seconds)
{
    if (Seconds < 1.0f)
        g_EditorTickCounter += 1;
    else
        g_EditorTickCounter += static_cast<u32>(std::min(5, std::max(1, static_cast<int>(Seconds) * 60)));
    CJWindow::Update(Seconds);
    // The set under the editor went (the designer deleted it): once no menu stands in front, the editor opens again
    // on the set that is now current.
    if (m_pOpenedRound && !IsEditedRoundShown() && !m_bReopenPosted && !IsModalWindowInFront())
    {
        m_bReopenPosted = true;
        PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kOpenOnCurrentSet, 0));
    }
    if (m_bShowCannotModify && MouseState::Instance().GetButtons() == 0)
    {
        m_bShowCannotModify = false;
        // A set without rounds can be changed: it only lacks a round to work on.
        if (GetCurrentRoundSet()->GetNumRounds() == 0)
            TellOfNoRounds(this);
        else
            ShowTutorialByName("Editor Cannot Modify", true);
    }
}

void CBrickLayoutEditorWindow::Draw(CFrameInterface* pFrame)
{
    CJWindow::Draw(pFrame);
    if (m_pActiveTool) m_pActiveTool->Draw(pFrame);
    if (m_RubberBandStart.x != -1 || m_RubberBandStart.y != -1)
    {
        const int Left = std::min(m_RubberBandStart.x, m_RubberBandEnd.x);
        const int Right = std::max(m_RubberBandStart.x, m_RubberBandEnd.x);
        const int Top = std::min(m_RubberBandStart.y, m_RubberBandEnd.y);
        const int Bottom = std::max(m_RubberBandStart.y, m_RubberBandEnd.y);
        if (Right > Left && Bottom > Top) pFrame->DrawRect(Left, Top, Right, Bottom, CColor(255, 255, 255, 255));
    }
    if (CBrickLayout* pRound = GetRound()) pRound->DrawEditorOverlay(pFrame);
}

// ---- Routing ------------------------------------------------------------------------------------------------------

int CBrickLayoutEditorWindow::OnMouseDown(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseDown(Button, Point)) return 1;
    if (HasModalChildInFront()) return 1;
    return m_pActiveTool ? m_pActiveTool->OnMouseDown(Button, Point) : 0;
}

int CBrickLayoutEditorWindow::OnMouseUp(int Button, const CPoint& Point)
{
    if (CJWindow::OnMouseUp(Button, Point)) return 1;
    if (HasModalChildInFront()) return 1;
    return m_pActiveTool ? m_pActiveTool->OnMouseUp(Button, Point) : 0;
}

int CBrickLayoutEditorWindow::OnMouseMove(const CPoint& Point, CPoint* pDelta, CSequence** ppCursor)
{
    if (CJWindow::OnMouseMove(Point, pDelta, ppCursor)) return 1;
    NotePointer(Point);
    return m_pActiveTool ? m_pActiveTool->OnMouseMove(Point, pDelta, ppCursor) : 0;
}

CSequence* CBrickLayoutEditorWindow::GetCursor(const CPoint& Point)
{
    return m_pActiveTool ? m_pActiveTool->GetCursor(Point) : CJWindow::GetCursor(Point);
}

int CBrickLayoutEditorWindow::ShowToolTip(const CPoint& Point)
{
    if (m_pActiveTool && m_pActiveTool->ShowToolTip(Point)) return 1;
    return CJWindow::ShowToolTip(Point);
}

int CBrickLayoutEditorWindow::OnKeyDown(int Key)
{
    // A modal window in front (the round list) takes the keys before the tools and the editor's own.
    if (CJWindow* pFront = GetFrontChild(); pFront && pFront->IsModal()) return CJWindow::OnKeyDown(Key);
    if (m_pActiveTool && m_pActiveTool->OnKeyDown(Key)) return 1;
    if (CJWindow::OnKeyDown(Key)) return 1;
    if (HasSelection())
    {
        switch (Key)
        {
        case 13:
            EditBrickProperties();
            return 1;
        case 11:
        case 12:
        case 6:
        case 10:
            MoveSelection(Key == 11 ? -1 : Key == 12 ? 1 : 0, Key == 6 ? -1 : Key == 10 ? 1 : 0);
            RebuildBricks(true);
            return 1;
        default:
            break;
        }
    }
    switch (Key)
    {
    case 16:
        CreateBrickAtMouse();
        return 0;
    case 8:
    case 17:
        DeleteSelection();
        return 0;
    case 27:
        Exit();
        return 1;
    case 28:
        TestPlayRound(false);
        return 1;
    case 21:
        TestPlayRound(true);
        return 1;
    default:
        return 0;
    }
}

int CBrickLayoutEditorWindow::Cut(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Cut(Act);
    if (CJWindow::Cut(Act)) return 1;
    if (!Copy(0)) return 0;
    if (Act)
    {
        Copy(1);
        Clear(1);
    }
    return 1;
}

int CBrickLayoutEditorWindow::Copy(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Copy(Act);
    if (CJWindow::Copy(Act)) return 1;
    if (!HasSelection()) return 0;
    if (Act) CObjectClipboard::Instance()->Copy(&m_SelectedBricks);
    return 1;
}

int CBrickLayoutEditorWindow::Paste(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Paste(Act);
    if (CJWindow::Paste(Act)) return 1;
    if (!CObjectClipboard::Instance()->CanPaste(CSelectedBricks::SGetClassInfo())) return 0;
    if (Act) PasteBricks();
    return 1;
}

int CBrickLayoutEditorWindow::Clear(int Act)
{
    if (m_pActiveTool && m_pActiveTool->WantsClipboardCommands()) return m_pActiveTool->Clear(Act);
    if (CJWindow::Clear(Act)) return 1;
    if (Act)
    {
        DeleteSelection();
        RebuildBricks(false);
    }
    return 1;
}

void CBrickLayoutEditorWindow::SetActiveTool(CEditorTool* pTool)
{
    if (pTool == m_pActiveTool) return;
    if (m_pActiveTool) m_pActiveTool->SetFocus(false);
    m_pActiveTool = pTool;
    if (m_pActiveTool) m_pActiveTool->SetFocus(true);
}

void CBrickLayoutEditorWindow::BeginPickMode(CJWindow* pPickWindow)
{
    if (m_pPalette) m_pPalette->Show(false, 0);
    SetActiveTool(nullptr);
    m_pPickWindow = pPickWindow;
}

void CBrickLayoutEditorWindow::EndPickMode()
{
    if (m_pPalette) m_pPalette->Show(true, 0);
    m_pPickWindow = nullptr;
}

// ---- Commands -----------------------------------------------------------------------------------------------------

bool CBrickLayoutEditorWindow::HasModalChildInFront()
{
    CJWindow* pFront = GetFrontChild();
    return pFront && pFront->IsShown() && pFront->IsModal() && !pFront->IsCloseRequested();
}

bool CBrickLayoutEditorWindow::IsModalWindowInFront()
{
    for (CJWindow* p = GetParent() ? GetParent()->GetFrontChild() : nullptr; p && p != this; p = p->GetNextSibling())
        if (p->IsShown() && p->IsModal()) return true;
    return false;
}

void CBrickLayoutEditorWindow::SelectRoundSet()
{
    // The set may change or go while the menu is open: the round and the sheet on it are saved first.
    CloseObjectEditorWindow();
    if (!SaveRound(false, true)) return;
    // The chosen set opens at its first round once the menu's handler has returned.
    class COpenChosenSetCommand : public CCommand
    {
    public:
        void Execute() override
        {
            PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kOpenOnCurrentSet, 0));
        }
    };
    auto* pMenu = JNEW CSelectRoundSetMenu(GetParent(), true);
    pMenu->SetSelectCommand(JNEW COpenChosenSetCommand);
    AddModalSiblingInFront(pMenu, kPlaceCentred);
}

void CBrickLayoutEditorWindow::EditRoundSet()
{
    if (!SaveRound(false, true)) return;
    CRoundSetEditorWindow* pWindow = JNEW CRoundSetEditorWindow(this);
    pWindow->SetModal(true);
    AddChildInFront(pWindow, kPlaceCentred, nullptr, kDefault, kDefault, 0);
}

void CBrickLayoutEditorWindow::TestPlayRound(bool bWithMarkers)
{
    SelectBrick(nullptr, false);
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kTestPlay, bWithMarkers ? 1 : 0));
}

void CBrickLayoutEditorWindow::Exit()
{
    SelectBrick(nullptr, false);
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kExit, 0));
}

void CBrickLayoutEditorWindow::EditBrickProperties()
{
    CloseObjectEditorWindow();
    if (!m_pPrimaryBrick) return;
    CBrickLayout* pRound = GetRound();
    CObjectEditor* pEditor = JNEW CObjectEditor(this, m_pPrimaryBrick, pRound ? pRound->GetSaveOwner() : nullptr, 0);
    // In front of the palette, which would hide its title's close box and its buttons.
    AddChildInFront(pEditor, kPlaceKeep, nullptr, kDefault, kDefault, 0);
    KeepClearOfBrick(pEditor, m_pPrimaryBrick);
}

void CBrickLayoutEditorWindow::RefreshObjectEditor()
{
    if (!g_pOpenObjectEditor) return;
    CloseObjectEditorWindow();
    if (CBrickBase* pBrick = GetSingleSelectedBrick())
    {
        CBrickLayout* pRound = GetRound();
        CObjectEditor* pEditor = JNEW CObjectEditor(this, pBrick, pRound ? pRound->GetSaveOwner() : nullptr, 0);
        AddChildInFront(pEditor, kPlaceKeep, nullptr, kDefault, kDefault, 0);
        KeepClearOfBrick(pEditor, pBrick);
    }
}

void CBrickLayoutEditorWindow::ShowQuickStart()
{
    ShowTutorialByName("Editor", true);
}

void CBrickLayoutEditorWindow::OpenEditorDocumentation()
{
    const CJString Address = GetEditorDocumentationAddress();
    if (Address.IsEmpty()) return;
    if (HalOpenDocument(Address.GetpChars()) != 0)
        ShowMessageBox(CJString("Editor Documentation"), CJString("The editor documentation could not be opened."));
}

CJString GetEditorDocumentationAddress()
{
    CJString Address(kDefaultDocumentationAddress);
    GetChannelOptions().ReadString("Level Editor Documentation URL", &Address);
    // Only a web address goes to the desktop's opener, as with the game's other addresses: anything else counts as
    // none, said once.
    if (Address.IsNotEmpty() && !HalIsWebAddress(Address.GetpChars()))
    {
        LogOnce(ELogLevel::Warning,
                "\"Level Editor Documentation URL\" is not an http or https address; it is not offered");
        Address.Empty();
    }
    return Address;
}

void PostOpenLevelEditorAtRound(int Round)
{
    PostEditorCommand(JNEW CEditorDeferredCommand(CEditorDeferredCommand::kOpenAtRound, Round));
}

namespace
{
class COpenLevelEditorCommand : public CCommand
{
public:
    void Execute() override { OpenLevelEditor(); }
};
} // namespace

void PostOpenLevelEditor()
{
    PostEditorCommand(JNEW COpenLevelEditorCommand);
}
