// The optional brick and its style sheet.
#include "bricks/BrickOptional.h"

IMPLEMENT_CLASS_INFO(CBrickStyleSheetOptional, CBrickStyleSheetBasicDestructible, 1.0f)
IMPLEMENT_CLASS_INFO(CBrickOptional, CBrickBasicDestructible, 1.0f)

CClassInfo* CBrickStyleSheetOptional::GetBrickClassInfo()
{
    return CBrickOptional::SGetClassInfo();
}
