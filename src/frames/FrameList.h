// CFrameList: the catalogue of named frames built from the source images of one data folder, each built (or read
// from its caches) on first use through the list's filter chain; the global frame list; CReferenceFrameList, a
// frame list that shares another one's items.
#pragma once

#include "frames/Frame.h"
#include "frames/FrameFilter.h"
#include "object/ObjectArray.h"

class CFrameList : public CObjectArrayTemplate<CFrame, CFrame>
{
public:
    // pFrameClass: the class of frames whose object file does not name one (null: CFrame).
    explicit CFrameList(CClassInfo* pFrameClass = nullptr) : m_pFrameClass(pFrameClass) {}
    ~CFrameList() override = default;

    // Every frame of the list is built through a copy of Chain; called before the first load, it keeps the
    // default chain out for good.
    void SetFrameFilters(const CFrameFilter& Chain);
    // A copy of the list's chain (the default chain once nothing else was set).
    void GetFrameFilters(CFrameFilter& Out);

    // The frame of the item; -1 and indexes past the end answer the first frame, an empty list null. A frame that
    // cannot be built answers null and is tried again at the next request.
    CFrame* GetItem(int Index);
    CFrame* GetItemByName(const char* Name) { return GetItem(FindNoFail(Name, -1)); }

    // Builds the frame of Folder/Name through a copy of the list's chain.
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override;
    // The image browser shows the frames through CFrameBrowserItem.
    FileListFunction GetListFunction() override;

    CFrameFilter m_Filters;
    CClassInfo* m_pFrameClass;
    u32 m_FiltersSet = 0;

protected:
    void FillDefaultFiltersIfUnset();
};

// A frame list whose item records are those of a source list; it never deletes them.
class CReferenceFrameList : public CFrameList
{
public:
    ~CReferenceFrameList() override;
    // Shares every item of the source (each loaded first).
    void SetSourceList(CFrameList* pSource);
    // Puts at Index the source's record of SourceIndex (loaded); Index may be the next free one.
    void SetItemFromSource(int Index, CFrameList* pSource, int SourceIndex);
    // Loads, in the source list, every item this list shares.
    void PreloadSourceItems();
    // Forgets the shared records; the source keeps them and their frames.
    void DeleteAllItems();
    void ClearItems() override { DeleteAllItems(); }

    CFrameList* m_pSourceList = nullptr;
};

// The global frame list ("Frames", folder "Resources"): stand-alone frames built through the default chain.
extern CFrameList g_FrameList;
