// The free function of the array module.
#include "foundation/ArrayPOD.h"

// Saves the item's raw bytes aside, slides the items between with one memmove, then writes it at
// To; both indices must name existing items.
void MoveItem(void* pData, u32 ItemSize, u32 To, u32 From)
{
    if (To == From || ItemSize == 0) return;
    u8* pBytes = static_cast<u8*>(pData);
    u8 Stack[64];
    u8* pHeld = ItemSize <= sizeof Stack ? Stack : new (__FILE__, __LINE__) u8[ItemSize];
    std::memcpy(pHeld, pBytes + From * ItemSize, ItemSize);
    // From 3 to To 1: items 1 and 2 move up to 2 and 3, overwriting the slot already held.
    if (To < From)
        std::memmove(pBytes + (To + 1) * ItemSize, pBytes + To * ItemSize, (From - To) * ItemSize);
    else
        std::memmove(pBytes + From * ItemSize, pBytes + (From + 1) * ItemSize, (To - From) * ItemSize);
    std::memcpy(pBytes + To * ItemSize, pHeld, ItemSize);
    if (pHeld != Stack) delete[] pHeld;
}
