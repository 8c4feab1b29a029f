// Tests of the asset dependency browser over three small lists made in memory: used-by, uses, walking a row and an
// index outside its list.
#include "editors/DependencyBrowser.h"

#include "EditorTestClasses.h"
#include "object/FileListList.h"
#include "object/ObjectFileArray.h"
#include "properties/ChoiceProperty.h"
#include "shell/windows/JComboBox.h"
#include "shell/windows/JListBox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// A registered list of objects kept in memory: always loaded.
class CMemoryAssetList : public CObjectFileArray
{
public:
    // Every name gets a stats entry and a null object slot, and the list registers itself under
    // ListName so that a search over the registered lists can reach it. The test fills the slots
    // afterwards.
    CMemoryAssetList(const char* ListName, std::vector<std::string> Names) : m_Names(std::move(Names))
    {
        m_Stats.resize(m_Names.size());
        m_Objects.resize(m_Names.size(), nullptr);
        GetFileListList()->AddList(ListName, nullptr, this, nullptr, 0);
    }
    // The list owns the objects put into its slots; deleting a slot left null does nothing.
    ~CMemoryAssetList() override
    {
        for (CObject* pObject : m_Objects)
            delete pObject;
    }
    // No getter here checks its index, so a caller must compare it with GetNumItems first. An
    // asset that holds index 7 of a one-item list relies on that.
    const char* GetItemName(int Index) override { return m_Names[static_cast<size_t>(Index)].c_str(); }
    CJString GetItemNameString(int Index) override { return CJString(GetItemName(Index)); }
    unsigned GetNumItems() override { return static_cast<unsigned>(m_Names.size()); }
    // Reports file-backed, loaded items although nothing is on disk, so LoadItem and UnloadItem
    // have nothing to do.
    bool IsFileBacked() override { return true; }
    bool IsItemLoaded(int) override { return true; }
    CObject* GetItemObject(int Index) override { return m_Objects[static_cast<size_t>(Index)]; }
    CObjectFileArrayItemStats* GetItemStats(int Index) override { return &m_Stats[static_cast<size_t>(Index)]; }
    void LoadItem(int) override {}
    void UnloadItem(int) override {}

    std::vector<std::string> m_Names;
    std::vector<CObjectFileArrayItemStats> m_Stats;
    std::vector<CObject*> m_Objects;
};

// The property objects keep the addresses of these two pointers, not the lists themselves, because
// the lists are made anew for each test. SetUp must set both before a search reads a reference.
CMemoryAssetList* s_pListA = nullptr;
CMemoryAssetList* s_pListB = nullptr;
} // namespace

// An asset that may refer to an item of list B and to one of list A (-1: none).
class CDependentAsset : public CObject
{
    DECLARE_CLASS_INFO(CDependentAsset)
    static void DeclareProperties();
    CDependentAsset() { InitializeProperties(); }
    // Delegates first, so InitializeProperties has already run when the two indices are stored and
    // cannot overwrite them.
    CDependentAsset(int UsesB, int UsesA) : CDependentAsset()
    {
        m_UsesB = UsesB;
        m_UsesA = UsesA;
    }
    ~CDependentAsset() override { DestroyProperties(); }
    s32 m_UsesB = -1;
    s32 m_UsesA = -1;
};

IMPLEMENT_CLASS_INFO(CDependentAsset, CObject, 0.0f)

namespace
{
// The property's list is the test's current list B or A.
class CCurrentListProperty : public CListPropertyABC
{
public:
    CCurrentListProperty(const char* Name, int Offset, CMemoryAssetList** ppList)
        : CListPropertyABC(Name, Offset, 4, 0, EDIT_MODE_EDITABLE, nullptr, nullptr, 0), m_ppList(ppList)
    {
    }
    CProperty* Clone() const override { return JNEW CCurrentListProperty(*this); }
    // Reads the pointer at each call, so the property follows whichever list the running test has
    // made.
    CVirtualArray* GetList(const CObject*) const override { return *m_ppList; }
    CMemoryAssetList** m_ppList;
};
} // namespace

void CDependentAsset::DeclareProperties()
{
    // "Uses B" is declared before "Uses A", and the forward search lists its rows in that order
    // whatever the order of the lists.
    ADD_PROPERTY(CDependentAsset,
                 JNEW CCurrentListProperty("Uses B", JMEMBER_OFFSET(CDependentAsset, m_UsesB), &s_pListB));
    ADD_PROPERTY(CDependentAsset,
                 JNEW CCurrentListProperty("Uses A", JMEMBER_OFFSET(CDependentAsset, m_UsesA), &s_pListA));
}

namespace
{
// Copies the row texts into a vector that can be compared in one go. A row is four fields parted
// by tabs: list, short name, property and full name, so "Deep/Er/c1" appears as "c1" and again in
// full.
std::vector<std::string> Rows(CDynamicList& List)
{
    std::vector<std::string> Out;
    for (unsigned i = 0; i < List.GetNumItems(); ++i)
        Out.push_back(List.GetItemName(static_cast<int>(i)));
    return Out;
}

class DependencyBrowser : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        // The lists are made in the order A, B, C, and the used-by rows expected below name A
        // before C.
        m_pA = JNEW CMemoryAssetList("List A", {"Folder/a1"});
        m_pB = JNEW CMemoryAssetList("List B", {"b1"});
        m_pC = JNEW CMemoryAssetList("List C", {"Deep/Er/c1"});
        s_pListA = m_pA;
        s_pListB = m_pB;
        // A refers to B (and to an index past A's end, which refers to nothing); C refers to B and A.
        m_pA->m_Objects[0] = JNEW CDependentAsset(0, 7);
        // Refers to nothing, so B's asset adds no row to any search.
        m_pB->m_Objects[0] = JNEW CDependentAsset(-1, -1);
        m_pC->m_Objects[0] = JNEW CDependentAsset(0, 0);
    }
    void TearDown() override
    {
        // The base teardown runs while the lists still exist, since windows on the screen may
        // point to them.
        SheetTest::TearDown();
        delete m_pA;
        delete m_pB;
        delete m_pC;
    }
    CMemoryAssetList* m_pA;
    CMemoryAssetList* m_pB;
    CMemoryAssetList* m_pC;
};
} // namespace

TEST_F(DependencyBrowser, UsedByAndUsesFollowTheListReferencesAndSkipIndexesOutsideTheirList)
{
    CAssetDependencyFinder Backward;
    // Both A's and C's assets hold index 0 in "Uses B", so each gives one row.
    Backward.Search(m_pB, 0);
    EXPECT_EQ(Rows(Backward.m_Rows),
              (std::vector<std::string>{"List A\ta1\tUses B\tFolder/a1", "List C\tc1\tUses B\tDeep/Er/c1"}));
    Backward.Search(m_pA, 7);
    EXPECT_TRUE(Rows(Backward.m_Rows).empty()) << "A holds 7, but A has no item 7: nobody uses it";

    CAssetForwardDependencyFinder Forward;
    Forward.Search(m_pC->m_Objects[0]);
    EXPECT_EQ(Rows(Forward.m_Rows),
              (std::vector<std::string>{"List B\tb1\tUses B\tb1", "List A\ta1\tUses A\tFolder/a1"}));
    // A's asset also holds index 7 in "Uses A", which is past the end of its list, so only the
    // reference to B gives a row.
    Forward.Search(m_pA->m_Objects[0]);
    EXPECT_EQ(Rows(Forward.m_Rows), (std::vector<std::string>{"List B\tb1\tUses B\tb1"}));
    // The search before left one row; a null asset must clear it, not keep it.
    Forward.Search(nullptr);
    EXPECT_TRUE(Rows(Forward.m_Rows).empty());
}

TEST_F(DependencyBrowser, ActivatingARowMovesTheWindowToThatAsset)
{
    auto* pWindow = JNEW CAssetDependencyBrowserWindow(m_pScreen);
    m_pScreen->AddChildInFront(pWindow, 0, nullptr, CJWindow::kDefault, CJWindow::kDefault, 0);
    pWindow->SelectAsset(m_pB, 0);
    EXPECT_EQ(pWindow->GetCurrentList(), m_pB);
    // Fatal, because row 1 is selected next and needs two references to exist.
    ASSERT_EQ(pWindow->GetBackwardFinder().m_References.GetNumItems(), 2u);

    // The second used-by row is C's asset: C uses B and A.
    pWindow->GetUsedByTable()->SetSelection(1, 1);
    // Setting the selection alone does not move the window in this test; the notification that the
    // table would send is passed on by hand.
    pWindow->OnChildNotify(pWindow->GetUsedByTable(), 0);
    EXPECT_EQ(pWindow->GetCurrentList(), m_pC);
    // The asset list follows the move as well: c1 is item 0 of list C.
    EXPECT_EQ(pWindow->GetAssetList()->GetSelectedItem(), 0);
    EXPECT_EQ(pWindow->GetForwardFinder().m_References.GetNumItems(), 2u);
    EXPECT_TRUE(Rows(pWindow->GetBackwardFinder().m_Rows).empty()) << "nothing uses C";
    pWindow->RequestClose();
    // Lets the requested close take effect before TearDown deletes the lists that the window
    // shows.
    Step();
}
