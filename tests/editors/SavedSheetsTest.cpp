// Tests of sheets on file-backed objects: the font chart and frame preview, and a change rewriting the file.
#include "EditorTestClasses.h"

#include "editors/FrameBrowserItem.h"
#include "editors/PreviewEditors.h"
#include "editors/StockPropertyEditors.h"
#include "editors/WindowedBrowsableImage.h"
#include "files/File.h"
#include "frames/Font.h"
#include "frames/Frame.h"
#include "object/Translator.h"
#include "properties/PropertyTypes.h"
#include "properties/TemplateValueProperty.h"
#include "shell/windows/JEdit.h"
#include "shell/windows/JPictureWindow.h"
#include "shell/windows/JSlider.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace
{
// The files of the test's objects, by object.
std::map<const CObject*, std::string> s_Files;

// Looks the object up by address. For an object not in the map it returns false and leaves the
// name untouched, as with the frame below that has no file.
bool FileNameHook(const CObject* pObject, CJString* pName)
{
    auto It = s_Files.find(pObject);
    if (It == s_Files.end()) return false;
    *pName = It->second.c_str();
    return true;
}

class SavedSheets : public SheetTest
{
protected:
    void SetUp() override
    {
        SheetTest::SetUp();
        AddFileNameHook(FileNameHook);
        // The keys are bare addresses, and a later test's object may land on an old one, so no
        // entry may carry over.
        s_Files.clear();
    }
    void TearDown() override
    {
        // The base teardown runs while the hook and the map are still in place, so an object
        // handled there can still be matched to its file.
        SheetTest::TearDown();
        CList<ObjectFileNameHook>& Hooks = GetFileNameHooks();
        const int Index = Hooks.Find(static_cast<ObjectFileNameHook>(FileNameHook));
        // The hook list outlives the fixture, so each test takes its own entry out again. A
        // negative index means not found and must not reach the cast, which would turn -1 into a
        // huge unsigned number.
        if (Index >= 0) Hooks.RemoveAt(static_cast<u32>(Index));
        s_Files.clear();
    }
    // Reads a whole file below the test's data folder. A missing file gives an empty string, so a
    // search in it fails the expectation instead of stopping the test.
    std::string Read(const std::string& Name)
    {
        std::ifstream In(PathOf("Data/" + Name));
        std::stringstream Text;
        Text << In.rdbuf();
        return Text.str();
    }
    // Returns the first match in page order, or null. Only direct children of a page are looked
    // at, so a T nested deeper is not found.
    template <class T> T* Preview()
    {
        for (u32 i = 0; i < g_pOpenObjectEditor->GetNumPages(); ++i)
            for (CJWindow* p = g_pOpenObjectEditor->GetPageRecord(i)->m_pPage->GetFrontChild(); p;
                 p = p->GetNextSibling())
                if (auto* pPicture = dynamic_cast<T*>(p)) return pPicture;
        return nullptr;
    }
};
} // namespace

TEST_F(SavedSheets, AFontSheetShowsItsChartAndAChangeRewritesItsFile)
{
    if (!m_bHasFont) GTEST_SKIP() << "no font face";
    CFont Font;
    Font.SetPropertiesToDefaults();
    Font.SetPointSize(10.0f);
    // The name matches the one passed to SaveToFile, so that a later save by the sheet lands in
    // the file that the test reads.
    s_Files[&Font] = "Test.Font.txt";
    ASSERT_TRUE(Font.SaveToFile("Test.Font.txt", 0));
    EXPECT_NE(Read("Test.Font.txt").find("Point Size=10"), std::string::npos);

    OpenObjectEditorWindow(&Font, nullptr);
    ASSERT_NE(g_pOpenObjectEditor, nullptr);
    // The title is the file name without ".txt", followed by the class.
    EXPECT_STREQ(g_pOpenObjectEditor->GetTextChars(), "Test.Font : CFont");
    CJPictureWindow* pChart = Preview<CJPictureWindow>();
    ASSERT_NE(pChart, nullptr);
    ASSERT_NE(pChart->GetPicture(), nullptr);
    // Sixteen rows of the two point sizes.
    EXPECT_EQ(pChart->GetPicture()->GetHeight(), 16u * (10u + 12u));

    auto* pSize = EditorOf<CNumberSpinPropertyEditor<CFloatProperty>>(&Font, "Point Size");
    ASSERT_NE(pSize, nullptr);
    pSize->m_pSpin->GetEdit()->SetText(CJString("14"));
    // SetText is followed by a hand-made notification from the edit to its spin control, which
    // puts 14 into the font at once.
    pSize->m_pSpin->OnChildNotify(pSize->m_pSpin->GetEdit(), 1);
    EXPECT_EQ(Font.m_PointSize, 14.0f);
    // Memory already holds 14; the file is read only after the change has been announced and the
    // queue has run.
    pSize->NotifyValueChanged();
    RunPosted();
    EXPECT_NE(Read("Test.Font.txt").find("Point Size=14"), std::string::npos);
    CloseSheet();
}

TEST_F(SavedSheets, AFrameSheetShowsTheFrameAndAnObjectSavesIntoItsFile)
{
    CFrame Frame;
    Frame.Create(8, 4, 16);
    OpenObjectEditorWindow(&Frame, nullptr);
    auto* pPreview = Preview<CWindowedBrowsableImage>();
    ASSERT_NE(pPreview, nullptr);
    auto* pItem = dynamic_cast<CFrameBrowserItem*>(pPreview->GetImage());
    ASSERT_NE(pItem, nullptr);
    // The preview must show this very frame, not a copy of it.
    EXPECT_EQ(pItem->m_pFrame, &Frame);
    EXPECT_STREQ(pPreview->GetParent()->GetTextChars(), "General");
    CloseObjectEditorWindow();

    // An object of a list folder's "Properties" file is named after its folder.
    CSheetTestObject Object;
    // The title drops both the file name and the folder's leading dash: "-Main Menu" becomes "Main
    // Menu".
    s_Files[&Object] = "Options/-Main Menu/Properties.txt";
    std::filesystem::create_directories(PathOf("Data/Options/-Main Menu"));
    ASSERT_TRUE(Object.SaveToFile("Options/-Main Menu/Properties.txt", 0));
    OpenObjectEditorWindow(&Object, nullptr);
    EXPECT_STREQ(g_pOpenObjectEditor->GetTextChars(), "Main Menu : CSheetTestObject");
    auto* pBig = EditorOf<CNumberSpinPropertyEditor<CIntProperty>>(&Object, "Big");
    // Emptied first, so that the typed digits do not join the old number.
    pBig->m_pSpin->GetEdit()->SetText(CJString());
    pBig->m_pSpin->GetEdit()->TypeText(CJString("77"));
    // No RunPosted comes before this, so closing the sheet must itself bring the typed 77 into the
    // file.
    CloseObjectEditorWindow();
    EXPECT_NE(Read("Options/-Main Menu/Properties.txt").find("Big=77"), std::string::npos);
    CloseSheet();
}

TEST_F(SavedSheets, DeletingTheObjectOfAnOpenSheetSavesNothingAndClosesItAtTheNextQueueRun)
{
    auto* pObject = new (__FILE__, __LINE__) CSheetTestObject;
    // Gives the object a file name although it was not saved. Without one, the missing file at the
    // end would prove nothing.
    s_Files[pObject] = "Gone.txt";
    OpenObjectEditorWindow(pObject, nullptr);
    CObjectEditor* pSheet = g_pOpenObjectEditor;
    ASSERT_NE(pSheet, nullptr);
    ASSERT_TRUE(pSheet->IsEditable());
    // A change waits in the queue: its rebuild must not reopen the deleted object.
    auto* pBig = EditorOf<CNumberSpinPropertyEditor<CIntProperty>>(pObject, "Big");
    ASSERT_NE(pBig, nullptr);
    pBig->NotifyValueChanged();

    delete pObject;
    // Deleting the object only hides and detaches the sheet. The sheet itself lives until the
    // queue runs, so pSheet may be used up to RunPosted and not after it.
    EXPECT_EQ(g_pOpenObjectEditor, pSheet);
    EXPECT_FALSE(pSheet->IsShown());
    EXPECT_EQ(pSheet->GetEditedObject(), nullptr);
    EXPECT_EQ(pSheet->GetRootObject(), nullptr);
    RunPosted();
    EXPECT_EQ(g_pOpenObjectEditor, nullptr);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Gone.txt")));
}
