// CProductInfo and the channel options.
#include "game/ProductInfo.h"

#include "game/GeneralObjects.h"
#include "platform/HalSettings.h"
#include "properties/JStringProperty.h"
#include "properties/PropertyTypes.h"

#include <memory>

// Supplies the product's name, level count and default level name, and the options of the
// distribution channel. Each is reached through an accessor function: the first prefers a stored
// object and falls back on a built-in one, the second makes its options object once and keeps it.
IMPLEMENT_CLASS_INFO(CProductInfo, CObject, 1.0f)

void CProductInfo::DeclareProperties()
{
    using C = CProductInfo;
    ADD_PROPERTY(C, JNEW CJStringProperty("Product Name", JMEMBER_OFFSET(C, m_ProductName), 0, 0, EDIT_MODE_EDITABLE,
                                          "Tavolin Umbervale"));
    ADD_PROPERTY(
        C, JNEW CIntProperty("Number of Levels", JMEMBER_OFFSET(C, m_NumberOfLevels), 4, 0, EDIT_MODE_EDITABLE, 160));
    ADD_PROPERTY(C, JNEW CJStringProperty("Default Level Name", JMEMBER_OFFSET(C, m_DefaultLevelName), 0, 0,
                                          EDIT_MODE_EDITABLE, "Tavolin Umbervale Standard"));
}

CProductInfo::CProductInfo()
{
    InitializeProperties();
}

CProductInfo::~CProductInfo()
{
    DestroyProperties();
}

CProductInfo* GetProductInfo()
{
    // A missing or damaged "Product Info" leaves the built-in one; it is looked up again each call so that
    // content installed later (and tests) are seen.
    if (CProductInfo* pStored =
            static_cast<CProductInfo*>(FindOptionalGeneralObject("Product Info", CProductInfo::SGetClassInfo())))
        return pStored;
    static std::unique_ptr<CProductInfo> s_pBuiltIn;
    if (!s_pBuiltIn) s_pBuiltIn.reset(JNEW CProductInfo);
    // Each fallback call returns the same object, so a pointer kept from an earlier call sees its
    // values go back to the defaults too, such as 160 levels.
    s_pBuiltIn->SetPropertiesToDefaults();
    return s_pBuiltIn.get();
}

COptionsFile& GetChannelOptions()
{
    // The lambda runs on the first call alone and the object is never deleted here, so the
    // reference stays good for later callers.
    static COptionsFile* s_pOptions = [] {
        COptionsFile* pOptions = JNEW COptionsFile;
        pOptions->SetFileName("Data2.dat");
        pOptions->SetSection("Channel");
        return pOptions;
    }();
    return *s_pOptions;
}
