// SpritesWith: a walk of a sprite list (the playfield's bricks, balls, power-ups ...) by the class of the behaviour.
#pragma once

#include "sprites/Sprite.h"
#include "sprites/SpriteAI.h"
#include "sprites/SpriteList.h"

// A sprite of the walk and its behaviour as a T.
template <class T> struct SSpriteWith
{
    CSprite* pSprite;
    T* pAI;
};

// The sprites of a list whose behaviour is a T (or derives from it), head first, with that behaviour:
//     for (auto [pSprite, pBrick] : SpritesWith<CBrickBase>(pPlayfield->m_pBricks)) ...
// As a hand-written walk: the next sprite is read after the body, so a sprite added behind the tail during the walk
// is visited too; the body must not unlink or delete the sprite it is given. A null list walks nothing.
template <class T> class CSpritesWith
{
public:
    class CIterator
    {
    public:
        explicit CIterator(CSprite* pSprite) : m_pSprite(pSprite) { SkipOthers(); }
        SSpriteWith<T> operator*() const { return {m_pSprite, DynamicCast<T>(m_pSprite->m_pAI)}; }
        CIterator& operator++()
        {
            m_pSprite = m_pSprite->pNext;
            SkipOthers();
            return *this;
        }
        bool operator!=(const CIterator& Other) const { return m_pSprite != Other.m_pSprite; }

    private:
        void SkipOthers()
        {
            while (m_pSprite && !DynamicCast<T>(m_pSprite->m_pAI))
                m_pSprite = m_pSprite->pNext;
        }
        CSprite* m_pSprite;
    };

    explicit CSpritesWith(const CSpriteList* pList) : m_pList(pList) {}
    CIterator begin() const { return CIterator(m_pList ? m_pList->pHead : nullptr); }
    CIterator end() const { return CIterator(nullptr); }

private:
    const CSpriteList* m_pList;
};

template <class T> CSpritesWith<T> SpritesWith(const CSpriteList* pList)
{
    return CSpritesWith<T>(pList);
}
