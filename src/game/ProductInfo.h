// CProductInfo: the product's name, level count and default round set; and the distribution channel's options.
#pragma once

#include "foundation/JString.h"
#include "object/Object.h"

class COptionsFile;

// Stored as the general object "Product Info"; built-in defaults stand in when it is missing.
class CProductInfo : public CObject
{
    DECLARE_CLASS_INFO(CProductInfo)
    static void DeclareProperties();

public:
    CProductInfo();
    ~CProductInfo() override;

    CJString m_ProductName;
    int m_NumberOfLevels = 0;
    CJString m_DefaultLevelName;
};

// The general object "Product Info" when there is one of that class; otherwise a built-in object reset to its
// defaults on every call, so that a caller's change never sticks.
CProductInfo* GetProductInfo();

// The options file "Data2.dat", section "Channel": texts, addresses and pictures a distribution may change. Every
// reader passes its own default.
COptionsFile& GetChannelOptions();
