// The tutorial's pages and their list, each player's history of pages seen, and ShowTutorial, the one entry that
// shows a page: bricks, power-ups and rounds raise pages; the front end's page window shows them.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/ArrayPOD.h"
#include "object/Object.h"
#include "object/ObjectArray.h"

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
// records it. Index 0, or an index the list does not hold, shows and records nothing. The page window is the front
// end's: it installs its opener, and without one nothing is shown.
void ShowTutorial(int PageIndex, bool Force);
// The page of that name in the page list (a missing name is fatal: the pages are the game's own content).
void ShowTutorialByName(const char* PageName, bool Force);
void SetTutorialPageOpener(void (*pOpener)(CTutorial* pPage));
