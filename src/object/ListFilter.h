// CListFilter: restricts the entries of a list that a choice offers (list properties, the toolkit's lists).
#pragma once

class CVirtualArray;

class CListFilter
{
public:
    virtual ~CListFilter() = default;
    // True when the item at Index of pList may be offered.
    virtual bool IsItemAllowed(CVirtualArray* pList, int Index) = 0;
};
