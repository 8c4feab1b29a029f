// CListFilter: restricts the entries of a list that a choice offers (list properties, the toolkit's lists).
#pragma once

class CJString;
class CVirtualArray;

class CListFilter
{
public:
    virtual ~CListFilter() = default;
    // True when the item at Index of pList may be offered.
    virtual bool IsItemAllowed(CVirtualArray* pList, int Index) = 0;
    // True when a tree node beyond the list's items, named by its path from the root, may be offered.
    virtual bool IsPathAllowed(const CJString&) { return true; }
};
