// Tests of the file-backed object arrays: enumeration, naming, loading on demand, the loop guard, preloading,
// saving back and new items.
#include "object/ObjectArray.h"

#include "files/FileSystem.h"
#include "files/ZipTestHelpers.h"
#include "ObjectTestClasses.h"
#include "properties/JStringProperty.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
// Tells the list template which files are items: the first extension applies to the data folder,
// the second to the cache folder. Case is ignored, so "b.Thing" and "-Tree.thing" both count.
struct CThingExtension
{
    static const char* GetFileExtension() { return "Thing"; }
    static const char* GetCacheExtension() { return "xxx"; }
};

class CThingList : public CObjectArrayTemplate<CTestBase, CThingExtension>
{
};

// A thing that resolves Link while it is read and preloads Preload when asked for its references.
class CLinkedThing : public CObject
{
    DECLARE_CLASS_INFO(CLinkedThing)
    static void DeclareProperties();
    // The properties are set up and torn down in this class's own constructor and destructor,
    // where its members exist.
    CLinkedThing() { InitializeProperties(); }
    ~CLinkedThing() override { DestroyProperties(); }
    void PostLoad(CGenericTypedCObjectPointer*) override;
    void PreloadReferencedItems() override;

    CJString m_Link;
    CJString m_Preload;
    CObject* m_pLinked = nullptr;
};

struct CLinkedExtension
{
    static const char* GetFileExtension() { return "Linked"; }
    static const char* GetCacheExtension() { return ""; }
};

class CLinkedList : public CObjectArrayTemplate<CLinkedThing, CLinkedExtension>
{
};

// The hooks of CLinkedThing receive no list, so they reach it through this pointer. A test sets it
// before loading linked items and resets it before its local list goes out of scope.
CLinkedList* g_pLinkedList = nullptr;

IMPLEMENT_CLASS_INFO(CLinkedThing, CObject, 0.0f)

void CLinkedThing::DeclareProperties()
{
    ADD_PROPERTY(CLinkedThing, JNEW CJStringProperty("Link", JMEMBER_OFFSET(CLinkedThing, m_Link),
                                                     JMEMBER_SIZE(CLinkedThing, m_Link), 0, EDIT_MODE_EDITABLE, ""));
    ADD_PROPERTY(CLinkedThing, JNEW CJStringProperty("Preload", JMEMBER_OFFSET(CLinkedThing, m_Preload),
                                                     JMEMBER_SIZE(CLinkedThing, m_Preload), 0, EDIT_MODE_EDITABLE, ""));
}

// Asks the list for another item while this one is still being loaded, which makes loads nest. An
// empty Link does nothing, so such an item loads without touching the global pointer.
void CLinkedThing::PostLoad(CGenericTypedCObjectPointer*)
{
    if (m_Link.IsNotEmpty()) m_pLinked = g_pLinkedList->GetItemByName(m_Link);
}

// Passes the request on to the referenced item by index. That item runs this same method in turn,
// so a ring of references comes back here unless the list stops it.
void CLinkedThing::PreloadReferencedItems()
{
    if (m_Preload.IsNotEmpty()) g_pLinkedList->PreloadItem(g_pLinkedList->Find(m_Preload, -1));
}

class ObjectArrayTest : public DataRootTest
{
protected:
    static std::string Thing(const char* Name, int Speed)
    {
        return std::string("CTestBase\r\n{\r\n\tSpeed=") + std::to_string(Speed) + "\r\n\tName=" + Name + "\r\n}\r\n";
    }
    // Writes both properties even when they are empty; an empty value leaves the string empty and
    // the matching hook idle.
    static std::string Linked(const char* Link, const char* Preload)
    {
        return std::string("CLinkedThing\r\n{\r\n\tLink=") + Link + "\r\n\tPreload=" + Preload + "\r\n}\r\n";
    }
    // Asking for the number of items makes a list that has only been set up enumerate its folder,
    // so calling this fixes the set of names from then on.
    template <class TList> static std::vector<std::string> Names(TList& List)
    {
        std::vector<std::string> Result;
        for (unsigned i = 0; i < List.GetNumItems(); ++i)
            Result.push_back(List.GetItemName(static_cast<int>(i)));
        return Result;
    }
};
} // namespace

TEST_F(ObjectArrayTest, FolderIsEnumeratedOnceAtTheFirstAccessIntoSortedCleanNames)
{
    WriteFile("Data/Resources/b.Thing", Thing("b", 1));
    WriteFile("Data/Resources/Sub/-Tree.thing", Thing("tree", 2));
    WriteFile("Data/Resources/Twin.Thing", Thing("twin", 3));
    WriteFile("Data/Resources/TWIN.Thing", Thing("TWIN", 3));
    WriteFile("Data/Resources/Other/twin.Thing", Thing("other", 3));
    WriteFile("Data/Resources/ignored.txt", "");
    CThingList List;
    // Init only registers the list, and its result is the list's index in the list of lists. The
    // folder is not read yet.
    const int Registered = List.Init("Things", "Resources", 0);
    EXPECT_EQ(Registered, GetFileListList()->FindIndex(&List));
    EXPECT_TRUE(List.IsBuildPending());
    CTestBase Stranger;
    EXPECT_EQ(List.FindIndexOfObject(&Stranger), -1); // answered without enumerating
    EXPECT_FALSE(List.HasListBeenBuilt());
    // The order ignores case, which puts "b" before "Other". The leading dash of "-Tree" is
    // dropped from the name, and files with another extension are left out.
    const std::vector<std::string> Expected = {"b", "Other/twin", "Sub/Tree", "Twin"};
    std::vector<std::string> Found = Names(List);
    Found[3] = "Twin"; // which of the two case twins remains is not fixed
    EXPECT_EQ(Found, Expected);
    WriteFile("Data/Resources/c.Thing", Thing("c", 1));
    EXPECT_EQ(List.GetNumItems(), 4u); // no second enumeration
    ASSERT_NE(List.GetDirectoryTree(), nullptr);
    // Sorted look-up, whatever the case of the name asked for.
    EXPECT_EQ(List.Find("sub/tree", -1), 2);
    // Index 3 is a poor hint, since that item has another name. The search must then go on and
    // find "b" at 0.
    EXPECT_EQ(List.Find("B", 3), 0);
    EXPECT_EQ(List.Find("missing", -1), -1);
}

TEST_F(ObjectArrayTest, TheNameIndexGivesTheSearchesAnswersBeforeAndAfterItemsAreAppended)
{
    for (const char* File : {"b", "Other/twin", "Sub/Tree", "Twin", "Deep/Sub/Tree", "!None", "Other/-Leaf"})
        WriteFile(std::string("Data/Resources/") + File + ".Thing", Thing("x", 1));
    CThingList List;
    List.Init("Things", "Resources", 0);
    ASSERT_EQ(List.GetNumItems(), 7u);
    // Mixes exact names, other spellings, last components alone, unknown folders before a known
    // last component, bare folder names, a trailing slash and the empty string, so that the
    // fallbacks of the look-up are compared as well.
    const char* const Asked[] = {"b",          "B",    "sub/tree",  "TREE",    "x/y/twin", "!none", "Leaf",
                                 "Other/Leaf", "Deep", "Deep/Sub/", "missing", "",         "-Leaf", "Twin/"};
    // The sorted or linear search of the generic list is the reference; every hint, valid or not, is tried.
    auto ExpectSameAnswers = [&](const char* When) {
        const int NumItems = static_cast<int>(List.GetNumItems());
        for (const char* Name : Asked)
            for (int Hint = -1; Hint <= NumItems; ++Hint)
                EXPECT_EQ(List.Find(Name, Hint), List.CObjectFileArray::Find(Name, Hint))
                    << When << ": " << Name << " from " << Hint;
    };
    ExpectSameAnswers("built");
    EXPECT_EQ(List.Find("TREE", -1), List.Find("Deep/Sub/Tree", -1)); // the lowest of the last components
    // No item has the full path "x/y/twin", so its last component decides. Both "Other/twin" and
    // "Twin" match that, and the lower index wins.
    EXPECT_EQ(List.Find("x/y/twin", -1), List.Find("Other/twin", -1));

    // Appended names (a second "b", another "Tree") leave the order: the hint picks among equal names.
    const int SecondB = List.AddItem(JNEW CTestBase, "b");
    const int NewTree = List.AddItem(JNEW CTestBase, "New/Tree");
    // In sorted order "!None" is item 0 and "b" is item 1. Without a usable hint the first of two
    // equal names is found, while a hint that already points at a match is kept.
    EXPECT_EQ(List.Find("B", -1), 1);
    EXPECT_EQ(List.Find("B", SecondB), SecondB);
    EXPECT_EQ(List.Find("new/TREE", 0), NewTree);
    ExpectSameAnswers("appended");
    List.AddRemap("Old Tree", "New/Tree");
    EXPECT_EQ(List.Find("Old Tree", -1), NewTree);
    // Repeats the look-up with a CJString argument, so old names are resolved for both kinds of
    // argument.
    EXPECT_EQ(List.Find(CJString("Old Tree"), -1), NewTree);

    // Name look-up must forget the items together with the list; a leftover entry would return an
    // index that no longer exists.
    List.RemoveAll();
    EXPECT_EQ(List.Find("b", -1), -1);
}

TEST_F(ObjectArrayTest, ItemsLoadOnFirstRequestStayLoadedAndReloadAfterUnloading)
{
    WriteFile("Data/Resources/Sub/Tree.Thing", Thing("tree", 42));
    CThingList List;
    List.Init("Things", "Resources", 0);
    EXPECT_FALSE(List.IsItemLoaded(0));
    CTestBase* pTree = List.GetItemByName("Sub/Tree");
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->m_Speed, 42);
    EXPECT_STREQ(pTree->m_Name.GetpChars(), "tree");
    EXPECT_EQ(List.GetItem(0), pTree);
    // The look-up by name and the request by index are two accesses, but only the first one read
    // the file.
    EXPECT_EQ(List.GetItemStats(0)->m_NumLoads, 1u);
    EXPECT_EQ(List.GetItemStats(0)->m_TotalAccesses, 2u);
    EXPECT_EQ(List.FindIndexOfObject(pTree), 0);
    CJString Path;
    EXPECT_TRUE(List.GetObjectFilePath(pTree, &Path));
    EXPECT_STREQ(Path.GetpChars(), "Resources/Sub/Tree.Thing");
    EXPECT_EQ(List.GetItemClassInfo(0), CTestBase::SGetClassInfo());
    List.UnloadItem(0);
    EXPECT_FALSE(List.IsItemLoaded(0));
    // The earlier pointer is not used after unloading. A new request reads the file again, which
    // raises the load count to 2 beside one unload.
    ASSERT_NE(List.GetItem(0), nullptr);
    EXPECT_EQ(List.GetItemStats(0)->m_NumLoads, 2u);
    EXPECT_EQ(List.GetItemStats(0)->m_NumUnloads, 1u);
}

TEST_F(ObjectArrayTest, AnItemNamedWithoutItsFilesLeadingDashLoadsAndSavesThatFile)
{
    WriteFile("Data/Resources/-Intro.Object.txt", "CTestBase\r\n{\r\nSpeed=5\r\n\r\n}\r\n"); // not the saved form
    WriteFile("Data/Resources/Sub/-Tree.thing", Thing("tree", 2));
    CGeneralObjectArray General;
    General.Init(nullptr, "Resources", 0);
    ASSERT_EQ(Names(General), std::vector<std::string>({"Intro"}));
    CObject* pIntro = General.GetItemByName("Intro");
    ASSERT_NE(pIntro, nullptr);
    // The cast relies on the file, whose first line names CTestBase.
    EXPECT_EQ(static_cast<CTestBase*>(pIntro)->m_Speed, 5);
    // Written back to the file it was read from, and no second file appears beside it.
    EXPECT_NE(ReadFile("Data/Resources/-Intro.Object.txt"), "CTestBase\r\n{\r\nSpeed=5\r\n\r\n}\r\n");
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Resources/Intro.Object.txt")));

    CThingList List;
    List.Init("Things", "Resources", 0);
    // Both lists look in the same folder, and the extension alone separates their items.
    ASSERT_EQ(Names(List), std::vector<std::string>({"Sub/Tree"}));
    CTestBase* pTree = List.GetItemByName("Sub/Tree");
    ASSERT_NE(pTree, nullptr);
    EXPECT_EQ(pTree->m_Speed, 2);
    CJString Path;
    EXPECT_TRUE(List.GetObjectFilePath(pTree, &Path));
    // The path keeps the dash and the lower-case extension of the real file. Building it from the
    // clean name and the list's extension would give "Sub/Tree.Thing", and saving would then
    // create a second file.
    EXPECT_STREQ(Path.GetpChars(), "Resources/Sub/-Tree.thing");
    pTree->m_Speed = 66;
    EXPECT_TRUE(SaveObject(pTree));
    EXPECT_NE(ReadFile("Data/Resources/Sub/-Tree.thing").find("Speed=66"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Resources/Sub/Tree.Thing")));
}

TEST_F(ObjectArrayTest, FilesThatYieldNoItemOfTheListsClassGiveNullAndStayUnloaded)
{
    WriteFile("Data/Resources/Damaged.Thing", "CTestBase\r\n{\r\n{\r\n");
    WriteFile("Data/Resources/Foreign.Thing", "CTestOther\r\n{\r\n\tSpeed=3\r\n}\r\n");
    WriteFile("Data/Resources/Gone.Thing", Thing("gone", 1));
    WriteFile("Data/Resources/Unknown.Thing", "CNoSuchClass\r\n{\r\n}\r\n");
    CThingList List;
    List.Init("Things", "Resources", 0);
    // Counting the items enumerates the folder, so it has to come before the file is removed. That
    // leaves an item whose file no longer exists when it is loaded.
    ASSERT_EQ(List.GetNumItems(), 4u);
    std::filesystem::remove(PathOf("Data/Resources/Gone.Thing"));
    for (const char* Name : {"Damaged", "Foreign", "Gone", "Unknown"})
    {
        // The four cases are unbalanced braces, an object of a class the list does not accept, a
        // file that has vanished and an unknown class name. A failed load must also leave the item
        // marked as not loaded.
        EXPECT_EQ(List.GetItemByName(Name), nullptr) << Name;
        EXPECT_FALSE(List.IsItemLoaded(List.Find(Name, -1))) << Name;
    }
    EXPECT_EQ(List.GetItem(-1), nullptr);
}

TEST_F(ObjectArrayTest, AnObjectFileLeadingBackToItselfFailsItsLoadWithoutEndingTheProgram)
{
    WriteFile("Data/Resources/Self.Linked", Linked("Self", ""));
    WriteFile("Data/Resources/User.Linked", Linked("Plain", ""));
    WriteFile("Data/Resources/Plain.Linked", Linked("", ""));
    CLinkedList List;
    g_pLinkedList = &List;
    List.Init("Linked", "Resources", 0);
    // Reading "Self" makes PostLoad ask for "Self" again while its load is still running. The list
    // detects the loop, and the outer load fails as well.
    EXPECT_EQ(List.GetItemByName("Self"), nullptr);
    EXPECT_FALSE(List.IsItemLoaded(List.Find("Self", -1)));
    // The loading mark has to be taken back after the failure, or later requests would look like a
    // loop too.
    EXPECT_EQ(List.GetItemLoadingFlag(List.Find("Self", -1)), 0);
    // A nested load of a different item is allowed: "Plain" is loaded while "User" is being read,
    // and both requests for it give the same object.
    CLinkedThing* pUser = List.GetItemByName("User");
    ASSERT_NE(pUser, nullptr);
    EXPECT_EQ(pUser->m_pLinked, List.GetItemByName("Plain"));
    g_pLinkedList = nullptr;
}

TEST_F(ObjectArrayTest, PreloadingObjectsThatReferenceEachOtherLoadsBothAndStops)
{
    WriteFile("Data/Resources/A.Linked", Linked("", "B"));
    WriteFile("Data/Resources/B.Linked", Linked("", "A"));
    WriteFile("Data/Resources/C.Linked", Linked("", ""));
    CLinkedList List;
    g_pLinkedList = &List;
    List.Init("Linked", "Resources", 0);
    // Item 0 is A, which preloads B, which asks for A again. The chain must end there, with both
    // loaded. C is not referenced by either and stays unloaded.
    List.PreloadItem(0);
    EXPECT_TRUE(List.IsItemLoaded(0) && List.IsItemLoaded(1));
    EXPECT_FALSE(List.IsItemLoaded(2));
    EXPECT_EQ(List.IsItemReferenced(1), 1);
    EXPECT_EQ(List.GetItemStats(1)->m_ReferencesPreloaded, 1);
    // Both items count as referenced after the preload, so the clean-up keeps them.
    List.UnloadUnreferencedItems();
    EXPECT_TRUE(List.IsItemLoaded(0) && List.IsItemLoaded(1));
    g_pLinkedList = nullptr;
}

TEST_F(ObjectArrayTest, LoadingWritesAChangedTextBackToItsFileOnDisk)
{
    WriteFile("Data/Resources/Loose.Thing", "CTestBase\r\n{\r\nSpeed=8\r\n\r\n}\r\n");
    CThingList List;
    List.Init("Things", "Resources", 0);
    // The request itself triggers the rewrite: the text produced from the loaded object differs
    // from what was read, so the file is replaced. The value must survive that.
    ASSERT_NE(List.GetItem(0), nullptr);
    const std::string Text = ReadFile("Data/Resources/Loose.Thing");
    EXPECT_NE(Text, "CTestBase\r\n{\r\nSpeed=8\r\n\r\n}\r\n");
    EXPECT_NE(Text.find("Speed=8"), std::string::npos);
}

TEST_F(ObjectArrayTest, NamesThatCouldLeadOutsideTheDataAreRefused)
{
    // The check itself is the foundation's (HalIsSafeRelativePath); the list must apply it to what it finds.
    CThingList List;
    // The first ".." cancels "Resources" and the second leaves the data folder, so this file gets
    // no item. The ordinary path after it is accepted, which shows that the list still takes
    // files.
    List.AddFoundFile("Resources/../../x.Thing");
    List.AddFoundFile("Resources/ok.Thing");
    EXPECT_EQ(List.GetNumItems(), 1u);
}

TEST_F(ObjectArrayTest, OnlyTheSubFolderAfterTheBarIsEnumeratedAndTheCacheServesAnEmptyFolder)
{
    WriteFile("Data/Resources/Rounds/r1.Thing", Thing("r1", 1));
    WriteFile("Data/Resources/Top.Thing", Thing("top", 1));
    CThingList Limited;
    // The part before the bar is the list's folder and the part after it limits the enumeration.
    // Names stay relative to the folder, so they keep the "Rounds/" prefix.
    Limited.Init(nullptr, "Resources|Rounds", 0);
    EXPECT_EQ(Names(Limited), std::vector<std::string>({"Rounds/r1"}));
    EXPECT_STREQ(Limited.GetFolderName(), "Resources");
    ASSERT_NE(Limited.GetItem(0), nullptr);

    // The data folder has no "Empty" folder, so the list turns to the cache and its other
    // extension. A leading dash is dropped from the name there too.
    WriteFile("Data/Cache/Empty/c1.xxx", Thing("c1", 11));
    WriteFile("Data/Cache/Empty/Sub/-c2.xxx", Thing("c2", 12));
    CThingList Cached;
    Cached.Init(nullptr, "Empty", 0);
    EXPECT_EQ(Names(Cached), std::vector<std::string>({"c1", "Sub/c2"}));
    // Items found only in the cache are read from there: the data folder holds no file of theirs.
    const int Speeds[] = {11, 12};
    for (int i = 0; i < 2; ++i)
    {
        CTestBase* pItem = Cached.GetItem(i);
        ASSERT_NE(pItem, nullptr) << i;
        EXPECT_EQ(pItem->m_Speed, Speeds[i]);
    }
    CJString Path;
    Cached.GetItemFilePath(1, &Path);
    // The path names the file really used, including the cache folder, the dash and the cache
    // extension.
    EXPECT_STREQ(Path.GetpChars(), "Cache/Empty/Sub/-c2.xxx");
}

namespace
{
// Adds a second folder to enumerate, beside the one given to Init.
class CUserThingList : public CThingList
{
public:
    const char* GetExtraFolder() override { return "./Rounds/"; }
};

// Makes the list open its item files compressed, for reading and for writing back.
class CPackedThingList : public CThingList
{
public:
    int GetOpenFlags() override { return CFile::modeCompressed; }
};
} // namespace

TEST_F(ObjectArrayTest, ACompressedItemFileIsWrittenBackCompressedAndOnlyWhenItsTextChanges)
{
    const std::string Loose = "CTestBase\r\n{\r\nSpeed=8\r\n\r\n}\r\n"; // not the saved form
    {
        // The inner block ends the file object's life before the list opens the same file.
        CFile File;
        ASSERT_TRUE(File.Open("Resources/Packed.Thing",
                              CFile::modeCompressed | CFile::modeCreate | CFile::modeWrite | CFile::modeCreateFolders));
        File.Write(Loose.data(), static_cast<int>(Loose.size()));
        ASSERT_TRUE(File.Close());
    }
    CPackedThingList List;
    List.Init("Packed Things", "Resources", 0);
    CTestBase* pPacked = List.GetItem(0);
    ASSERT_NE(pPacked, nullptr);
    EXPECT_EQ(pPacked->m_Speed, 8);
    const std::string Raw = ReadFile("Data/Resources/Packed.Thing");
    // Compressed data does not contain the property name as readable text, so finding it would
    // mean the file was written back plain.
    EXPECT_EQ(Raw.find("Speed"), std::string::npos) << "written back as plain text";
    std::string Text;
    {
        CFile File;
        ASSERT_TRUE(File.Open("Resources/Packed.Thing", CFile::modeCompressed | CFile::modeRead));
        // With the compressed mode the length is that of the unpacked text, so the buffer fits
        // what Read delivers.
        Text.resize(static_cast<size_t>(File.GetLength()));
        ASSERT_EQ(File.Read(Text.data(), static_cast<int>(Text.size())), static_cast<int>(Text.size()));
    }
    EXPECT_NE(Text, Loose);
    EXPECT_NE(Text.find("Speed=8"), std::string::npos) << Text;

    // A load that changes nothing leaves the file alone.
    const auto Stamp = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
    std::filesystem::last_write_time(PathOf("Data/Resources/Packed.Thing"), Stamp);
    // The file now holds the saved form, so this second load produces the same text and has no
    // reason to write. A rewrite would replace the day-old time stamp with the current time.
    List.UnloadItem(0);
    ASSERT_NE(List.GetItem(0), nullptr);
    EXPECT_EQ(std::filesystem::last_write_time(PathOf("Data/Resources/Packed.Thing")), Stamp);
    EXPECT_EQ(ReadFile("Data/Resources/Packed.Thing"), Raw);
}

TEST_F(ObjectArrayTest, FilesOfTheExtraFolderKeepTheirPathAsName)
{
    WriteFile("Data/Resources/Shipped.Thing", Thing("shipped", 1));
    // This file lies beside the data folder, not inside it. Its name therefore keeps the whole
    // path, which is also used as it stands to open the file, without "Resources" in front.
    WriteFile("Rounds/Mine.Thing", Thing("mine", 9));
    CUserThingList List;
    List.Init("User Things", "Resources", 0);
    EXPECT_EQ(Names(List), std::vector<std::string>({"./Rounds/Mine", "Shipped"}));
    CJString Path;
    List.GetItemFilePath(0, &Path);
    EXPECT_STREQ(Path.GetpChars(), "./Rounds/Mine.Thing");
    CTestBase* pMine = List.GetItem(0);
    ASSERT_NE(pMine, nullptr);
    EXPECT_EQ(pMine->m_Speed, 9);
}

TEST_F(ObjectArrayTest, NewItemsAreAppendedFoundAndSavedThroughTheListOfLists)
{
    WriteFile("Data/Resources/Zed.Thing", Thing("zed", 1));
    CThingList List;
    List.Init("Things", "Resources", 0);
    ASSERT_EQ(List.GetNumItems(), 1u);
    // The extension is stripped whatever its case, and the file is created with the list's own
    // spelling, "Foo.Thing". The new item goes to the end, so the names are no longer in sorted
    // order.
    EXPECT_EQ(List.AddNewItem(CJString("Foo.thing")), 1);
    EXPECT_STREQ(List.GetItemName(1), "Foo");
    EXPECT_NE(ReadFile("Data/Resources/Foo.Thing").find("CTestBase"), std::string::npos);
    EXPECT_EQ(List.Find("Zed", -1), 0); // linear look-up after an append
    EXPECT_EQ(List.Find("foo", -1), 1);
    // The directory tree has to be extended together with the list; its root now holds "Zed" and
    // "Foo".
    EXPECT_EQ(List.GetDirectoryTree()->GetNumChildren(List.GetDirectoryTree()->GetRoot()), 2u);
    // A name that leads out of the folder is refused before an item is appended, so the count
    // stays at 2.
    EXPECT_EQ(List.AddNewItem(CJString("../Escape")), -1);
    EXPECT_EQ(List.GetNumItems(), 2u);

    CTestBase* pZed = List.GetItem(0);
    ASSERT_NE(pZed, nullptr);
    pZed->m_Speed = 77;
    // SaveObject gets only the object. The list that owns it, and from that the file, is found
    // through the registered lists.
    EXPECT_TRUE(SaveObject(pZed));
    EXPECT_NE(ReadFile("Data/Resources/Zed.Thing").find("Speed=77"), std::string::npos);
}

TEST_F(ObjectArrayTest, TheNewFileDialogsRecordCreatesAnItemOfTheChosenClass)
{
    // The record's file name contains a sub-folder, which is created here beforehand.
    std::filesystem::create_directories(PathOf("Data/Resources/Sub"));
    CGeneralObjectArray List;
    List.Init("General Objects", "Resources", 0);
    CNewFileOptions* pOptions = List.CreateNewFileOptions();
    // The record comes filled with the list's folder, extension and type name, and the caller has
    // to delete it.
    ASSERT_NE(pOptions, nullptr);
    EXPECT_STREQ(pOptions->Folder.GetpChars(), "Resources");
    EXPECT_STREQ(pOptions->Extension.GetpChars(), ".Object.txt");
    EXPECT_STREQ(pOptions->TypeName.GetpChars(), "Object");
    pOptions->FileName = "Sub/Made";
    pOptions->pClassToCreate = CTestOther::SGetClassInfo();
    // The new item is the first of an empty list, hence index 0. Its file names the chosen class
    // and not a default one.
    EXPECT_EQ(List.AddNewItemFromOptions(pOptions), 0);
    EXPECT_NE(ReadFile("Data/Resources/Sub/Made.Object.txt").find("CTestOther"), std::string::npos);
    pOptions->FileName = "Abstract";
    pOptions->pClassToCreate = CTestAbstract::SGetClassInfo();
    // No object can be made from an abstract class, so the same record now gives -1.
    EXPECT_EQ(List.AddNewItemFromOptions(pOptions), -1);
    delete pOptions;
}

TEST_F(ObjectArrayTest, OldNamesRegisteredAfterSetUpFindTheRenamedItem)
{
    WriteFile("Data/Resources/!None.Thing", Thing("none", 0));
    WriteFile("Data/Resources/Fast.Thing", Thing("fast", 9));
    CThingList List;
    List.Init("Things", "Resources", 0);
    // The old name is registered after Init but before the first look-up, so it has to work
    // whether or not the folder has been enumerated yet.
    List.AddRemap("No Power-Up", "!None");
    EXPECT_EQ(List.GetItemByName("No Power-Up"), List.GetItemByName("!None"));
    // A name that is neither an item nor an old name falls back to index 0 instead of -1.
    EXPECT_EQ(List.FindOrFirst("Nothing"), 0);
}

namespace
{
class ObjectArrayArchiveTest : public TempDirTest
{
protected:
    // Archives and the data root are global state that would reach into the next test. The
    // archives are closed first, so that no file in the temporary folder is still open when the
    // base class finishes.
    void TearDown() override
    {
        CloseZipArchives();
        SetDataRoot(".");
        TempDirTest::TearDown();
    }
};
} // namespace

TEST_F(ObjectArrayArchiveTest, ItemsComeFromDiskAndArchivesAndArchiveEntriesAreNeverWritten)
{
    const std::string Loose = "CTestBase\r\n{\r\nSpeed=31\r\n\r\n}\r\n"; // not in the saved form
    // The zipped item is deliberately not in the saved form. For a file on disk, loading it would
    // cause a rewrite, so this is the case that could alter the archive.
    const std::string Zip = MakeTestZip(
        {{"Resources/Zipped.Thing", Loose}, {"Resources/Both.thing", "CTestBase\r\n{\r\n\tSpeed=1\r\n}\r\n"}});
    WriteFile("Data.ZIP", Zip);
    WriteFile("Data/Resources/Disk.Thing", "CTestBase\r\n{\r\n\tSpeed=2\r\n}\r\n");
    WriteFile("Data/Resources/Both.Thing", "CTestBase\r\n{\r\n\tSpeed=2\r\n}\r\n");
    InitFileSystem("Data", 0, 0, 1);
    ASSERT_TRUE(g_bZipFilesPresent);
    CThingList List;
    List.Init("Things", "Resources", 0);
    std::vector<std::string> Found;
    for (unsigned i = 0; i < List.GetNumItems(); ++i)
        Found.push_back(List.GetItemName(static_cast<int>(i)));
    // "Both" exists in the archive and on disk with different case in the extension, yet it gives
    // a single item.
    EXPECT_EQ(Found, std::vector<std::string>({"Both", "Disk", "Zipped"}));
    CTestBase* pZipped = List.GetItemByName("Zipped");
    ASSERT_NE(pZipped, nullptr);
    EXPECT_EQ(pZipped->m_Speed, 31);
    ASSERT_NE(List.GetItemByName("Disk"), nullptr);
    ASSERT_NE(List.GetItemByName("Both"), nullptr);
    // The archive is closed before its bytes are compared. They must be unchanged, and the
    // rewritten text must not have been put on disk as a new file instead.
    CloseZipArchives();
    EXPECT_EQ(ReadFile("Data.ZIP"), Zip);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Resources/Zipped.Thing")));
}

namespace
{
// Records what the loading hook is given and reads through the template's own reader.
template <class TExt> class CRecordingList : public CObjectArrayTemplate<CTestBase, TExt>
{
public:
    CObject* CreateObjectFromFile(const char* Folder, const char* Name, CObject** ppSlot) override
    {
        // Recorded before the file is read, so loads that end in null appear in the list too.
        m_Calls.push_back(std::string(Folder) + "|" + Name);
        return CObjectArrayTemplate<CTestBase, TExt>::CreateObjectFromFile(Folder, Name, ppSlot);
    }
    std::string ItemFilePath(const char* Name)
    {
        CJString Path;
        // The explicit this is needed because the base class depends on the template parameter;
        // unqualified names would not be looked up in it.
        this->GetItemFilePath(this->FindNoFail(Name, -1), &Path);
        return Path.GetpChars();
    }

    std::vector<std::string> m_Calls;
};

// Shaped like the frame list: items found as source images, their object file a text file beside them.
struct CPictureExtension
{
    // A comma separates several extensions, any of which makes a file an item.
    static const char* GetFileExtension() { return "TGA,RLA"; }
    static const char* GetCacheExtension() { return "FRM"; }
    // Sets the object's file apart from the file that names the item: the image gives the name,
    // and the text file holds the properties.
    static const char* GetItemFileExtension() { return "txt"; }
};

// Shaped like the sequence list: items are "-" folders holding their "Properties.txt".
struct CAnimationExtension
{
    // The folder itself is the item, so there is no file extension to match in the data folder.
    static const char* GetFileExtension() { return ""; }
    static const char* GetCacheExtension() { return "SEQ"; }
    static bool ItemsAreFolders() { return true; }
};

// Shaped like the font list: items are files with a two-dot extension, below a sub-folder of the data folder.
struct CLettersExtension
{
    static const char* GetFileExtension() { return "FONT.TXT"; }
    static const char* GetCacheExtension() { return ""; }
};
} // namespace

TEST_F(ObjectArrayTest, SourceImageItemsKeepTheirObjectInATextFileBesideThem)
{
    WriteFile("Data/Resources/Sky.TGA", "image");
    WriteFile("Data/Resources/Sky.RLA", "image");
    WriteFile("Data/Resources/sky.tga", "image");
    WriteFile("Data/Resources/Backgrounds/-Sea.RLA", "image");
    WriteFile("Data/Resources/Backgrounds/Sea.txt", Thing("sea", 5));
    WriteFile("Data/Resources/Photo.jpg", "image");
    WriteFile("Data/Resources/Notes.txt", Thing("notes", 1));
    CRecordingList<CPictureExtension> List;
    List.Init("Pictures", "Resources", 0);
    std::vector<std::string> Found = Names(List);
    // Three spellings and types of "Sky" fall together into one item. "Photo.jpg" has the wrong
    // extension, and "Notes.txt" has no image beside it, so neither is an item.
    ASSERT_EQ(Found.size(), 2u);
    Found[1] = "Sky"; // which of the case twins remains is not fixed
    EXPECT_EQ(Found, std::vector<std::string>({"Backgrounds/Sea", "Sky"}));

    // The hook gets the bare item name; the template reads the text file beside the image.
    CTestBase* pSea = List.GetItemByName("Backgrounds/Sea");
    ASSERT_NE(pSea, nullptr);
    EXPECT_EQ(pSea->m_Speed, 5);
    EXPECT_EQ(List.GetItemByName("Sky"), nullptr);                  // no text file
    const std::string Sky = List.GetItemName(List.Find("Sky", -1)); // Sky or sky
    // Only two loads were tried, in the order of the requests. The folder passed to the hook
    // includes the sub-folder, and the dash of "-Sea" is gone.
    EXPECT_EQ(List.m_Calls, std::vector<std::string>({"Resources/Backgrounds|Sea", "Resources|" + Sky}));
    EXPECT_EQ(List.ItemFilePath("Sky"), "Resources/" + Sky + ".txt");
    pSea->m_Speed = 6;
    EXPECT_TRUE(SaveObject(pSea));
    // The change goes to the text file, and the image that gave the item its name is left
    // untouched.
    EXPECT_NE(ReadFile("Data/Resources/Backgrounds/Sea.txt").find("Speed=6"), std::string::npos);
    EXPECT_EQ(ReadFile("Data/Resources/Backgrounds/-Sea.RLA"), "image");

    // A new item is its text file.
    CNewFileOptions* pOptions = List.CreateNewFileOptions();
    ASSERT_NE(pOptions, nullptr);
    EXPECT_STREQ(pOptions->Extension.GetpChars(), ".txt");
    delete pOptions;
    const int Cloud = List.AddNewItem(CJString("Cloud.txt"));
    ASSERT_NE(Cloud, -1);
    EXPECT_STREQ(List.GetItemName(Cloud), "Cloud");
    EXPECT_NE(ReadFile("Data/Resources/Cloud.txt").find("CTestBase"), std::string::npos);

    // With no image in the folder the cache's files name the items, whose object file is still beside the images.
    WriteFile("Data/Cache/Art/Sub/-Moon.FRM", "frame");
    CRecordingList<CPictureExtension> Cached;
    Cached.Init(nullptr, "Art", 0);
    EXPECT_EQ(Names(Cached), std::vector<std::string>({"Sub/Moon"}));
    // Unlike the plain lists, this one does not read the cache file as an object. It looks for
    // "Art/Sub/Moon.txt", which does not exist, so the result is null.
    EXPECT_EQ(Cached.GetItem(0), nullptr);
    EXPECT_EQ(Cached.m_Calls, std::vector<std::string>({"Art/Sub|Moon"}));
    EXPECT_EQ(Cached.ItemFilePath("Moon"), "Art/Sub/Moon.txt");
}

TEST_F(ObjectArrayTest, FolderItemsAreTheDashFoldersAndKeepTheirObjectInProperties)
{
    WriteFile("Data/Resources/A/-Walk/Properties.txt", Thing("walk", 7));
    WriteFile("Data/Resources/A/-Walk/Walk0001.TGA", "image");
    WriteFile("Data/Resources/A/Run/Properties.txt", Thing("run", 1)); // no '-': not an item
    WriteFile("Data/Resources/-Idle/Idle0001.TGA", "image");
    WriteFile("Data/Resources/-Idle/-Inner/Properties.txt", Thing("inner", 1)); // inside an item
    WriteFile("Data/Resources/-Loose.txt", "");                                 // a file, not a folder
    CRecordingList<CAnimationExtension> List;
    List.Init("Animations", "Resources", 0);
    // The dash marks a folder as an item and is dropped from its name. The search does not go on
    // inside an item, so "-Inner" is not found.
    EXPECT_EQ(Names(List), std::vector<std::string>({"A/Walk", "Idle"}));

    CTestBase* pWalk = List.GetItemByName("Walk"); // found by its last level
    ASSERT_NE(pWalk, nullptr);
    EXPECT_EQ(pWalk->m_Speed, 7);
    EXPECT_EQ(List.GetItemByName("Idle"), nullptr); // no Properties.txt
    EXPECT_EQ(List.m_Calls, std::vector<std::string>({"Resources/A|Walk", "Resources|Idle"}));
    // The dash is put back in front of the last level to reach the real folder; the levels above
    // it stay as they are.
    EXPECT_EQ(List.ItemFilePath("A/Walk"), "Resources/A/-Walk/Properties.txt");
    pWalk->m_Speed = 8;
    EXPECT_TRUE(SaveObject(pWalk));
    EXPECT_NE(ReadFile("Data/Resources/A/-Walk/Properties.txt").find("Speed=8"), std::string::npos);

    // Without any '-' folder the cache's files name the items.
    WriteFile("Data/Cache/Anim/B/Jump.SEQ", "sequence");
    CRecordingList<CAnimationExtension> Cached;
    Cached.Init(nullptr, "Anim", 0);
    EXPECT_EQ(Names(Cached), std::vector<std::string>({"B/Jump"}));
    // The cache file has no dash, but the object's path still gets one, because it follows the
    // rule for data folders.
    EXPECT_EQ(Cached.ItemFilePath("B/Jump"), "Anim/B/-Jump/Properties.txt");
}

TEST_F(ObjectArrayTest, FilesWithATwoDotExtensionBelowASubFolderGiveTheHookTheirBareNames)
{
    WriteFile("Data/Resources/Fonts/Big.FONT.TXT", Thing("big", 1));
    WriteFile("Data/Resources/Fonts/Sub/-Small.font.txt", Thing("small", 2));
    WriteFile("Data/Resources/Fonts/Plain.txt", Thing("plain", 3));
    WriteFile("Data/Resources/Other.FONT.TXT", Thing("other", 4)); // outside the sub-folder
    CRecordingList<CLettersExtension> List;
    List.Init("Letters", "Resources|Fonts", 0);
    // The whole of ".FONT.TXT" has to match and is removed, so "Plain.txt" is not an item and no
    // ".FONT" is left in a name.
    EXPECT_EQ(Names(List), std::vector<std::string>({"Fonts/Big", "Fonts/Sub/Small"}));
    CTestBase* pSmall = List.GetItemByName("Small");
    ASSERT_NE(pSmall, nullptr);
    EXPECT_EQ(pSmall->m_Speed, 2);
    ASSERT_NE(List.GetItemByName("Fonts/Big"), nullptr);
    // The calls follow the order of the requests, not that of the list: "Small" was asked for
    // first.
    EXPECT_EQ(List.m_Calls, std::vector<std::string>({"Resources/Fonts/Sub|Small", "Resources/Fonts|Big"}));
    // The file found is the item's file, its '-' and all.
    EXPECT_EQ(List.ItemFilePath("Small"), "Resources/Fonts/Sub/-Small.font.txt");
    pSmall->m_Speed = 9;
    // Saving must reuse the file that was found. A path built from the clean name and the list's
    // extension would leave the old file unchanged and create "Small.FONT.TXT" beside it.
    EXPECT_TRUE(SaveObject(pSmall));
    EXPECT_NE(ReadFile("Data/Resources/Fonts/Sub/-Small.font.txt").find("Speed=9"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(PathOf("Data/Resources/Fonts/Sub/Small.FONT.TXT")));
}
