// The polymorphic root of the classes whose objects live in the memory pools.
#pragma once

#include "foundation/MemoryPool.h"

#include <cstddef>

// Objects are made with `JNEW Derived(...)` and taken from the pools; the virtual destructor makes a delete through
// a base pointer give the pools back the size of the object's own class. There is no placement delete: the size is
// unknown there, so a constructor that throws leaves its block allocated.
class CPooledClassBase
{
public:
    virtual ~CPooledClassBase() = default;

    static void* operator new(std::size_t Size, const char* File, int Line)
    {
        return CMemoryPoolArray::Instance()->Allocate(static_cast<u32>(Size), File, Line);
    }
    static void operator delete(void* Block, std::size_t Size)
    {
        CMemoryPoolArray::Instance()->Free(Block, static_cast<u32>(Size));
    }
};
