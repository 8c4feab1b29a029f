// The tutorial: its pages and their list, the shared display options, each player's history of pages seen, the page
// window and ShowTutorial, the one entry that shows a page.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "object/Object.h"
#include "object/ObjectArray.h"
#include "shell/windows/JFrameWindow.h"

class CJStatic;
class CWindowedBrowsableImage;

// One page: a picture ("Art", a sequence; 0 none) and a text.
class CTutorial : public CObject
{
    DECLARE_CLASS_INFO(CTutorial)
    static void DeclareProperties();

public:
    CTutorial();
    ~CTutorial() override;

    // Page files end in ".Tutorial.txt".
    static const char* GetFileExtension() { return "Tutorial.txt"; }
    static const char* GetCacheExtension() { return ""; }

    s32 m_Art = 0;
    CEnglishAndLocalizedString m_Text;
};

// Every page below "Resources" in name order; index 0 is never shown, so the first page is a placeholder.
class CTutorialArray : public CObjectArrayTemplate<CTutorial, CTutorial>
{
public:
    CTutorialArray();
};

// The one page list (made on first use: the choices of pages in other classes' property tables ask for it).
CTutorialArray* GetTutorialArray();

// How every page is presented: the general object "Tutorial Display Options".
class CTutorialDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CTutorialDisplayOptions)
    static void DeclareProperties();

public:
    CTutorialDisplayOptions();
    ~CTutorialDisplayOptions() override;

    s32 m_SkinTheme = 0;
    CEnglishAndLocalizedString m_ContinueText;
    float m_ContinueDelay = 1.0f;
    u32 m_MaximumTextWidth = 500;
    u32 m_HorizontalCenter = 300;
    u32 m_VerticalCenter = 300;
    float m_FadeInTime = 0.3f;
    s32 m_OpenSound = 0;
    float m_FadeOutTime = 0.3f;
    s32 m_CloseSound = 0;
};

// The object among the general objects; missing, or of another class, ends the program naming it.
CTutorialDisplayOptions* GetTutorialDisplayOptions();

// The pages one player has seen, each once, in the order first shown. It travels in the player's statistics.
class CTutorialHistory : public CObject
{
    DECLARE_CLASS_INFO(CTutorialHistory)
    static void DeclareProperties();

public:
    CTutorialHistory();
    ~CTutorialHistory() override;

    // False for every page while a Shift key is held, so pages can be seen again.
    bool HasBeenDisplayed(int PageIndex) const;
    void RecordDisplayed(int PageIndex);
    void Reset();
    bool HasAnyBeenDisplayed() const { return m_TutorialIndexesHaveBeenDisplayed.GetNumItems() != 0; }
    // A history read from a file keeps only pages the list holds, each once.
    void PostLoad(CGenericTypedCObjectPointer* pSlot) override;
    void RemoveUnknownAndDuplicatePages();

    CArrayPOD<s32> m_TutorialIndexesHaveBeenDisplayed;
};

// The history in pOwner's "Tutorial History" property, attached on first need.
CTutorialHistory* GetTutorialHistory(CObject* pOwner);

// Shows page PageIndex to the current player unless the player has seen it (Force shows it all the same) and
// records it. Index 0, or an index the list does not hold, shows and records nothing.
void ShowTutorial(int PageIndex, bool Force);
// The page of that name in the page list (a missing name is fatal: the pages are the game's own content).
void ShowTutorialByName(const char* PageName, bool Force);

// The modal page window: it fades in, accepts a key or click once "Continue Delay" has run out, then fades out and
// closes, putting the pointer back where it was. Every key and click reaches it while it is open.
class CTutorialWindow : public CJFrameWindow
{
public:
    CTutorialWindow(CJWindow* pParent, CTutorial* pPage);
    ~CTutorialWindow() override;

    void Update(float Seconds) override;
    void Draw(CFrameInterface* pFrame) override;
    int OnMouseDown(int Button, const CPoint& Point) override;
    int OnKeyDown(int Key) override;

    CWindowedBrowsableImage* m_pArtWindow = nullptr;
    CJStatic* m_pTextLabel = nullptr;
    CJStatic* m_pContinueLabel = nullptr;
    float m_ContinueDelayLeft = 0.0f;
    s32 m_SavedMouseX = 0;
    s32 m_SavedMouseY = 0;
    s32 m_IsClosing = 0;

private:
    void Dismiss();
};
