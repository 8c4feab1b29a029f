// The wrapping copies that repeat a texture over a destination rectangle: any size (tiles drawn by the normal
// type), power-of-two sizes in both axes (masks; also re-colours run-length frames from a texture), or in one axis.
#pragma once

#include "blit/BlitType.h"

// The source rectangle's top-left is the texture pixel (wrapped) shown at the destination rectangle's top-left; the
// rest of the source rectangle is not used. The frame's blit leaves it unclipped (WrapsSource).
class CBlitNormalWrapAny : public CBlitType
{
public:
    CBlitNormalWrapAny();
    ~CBlitNormalWrapAny() override = default;
    bool WrapsSource() override { return true; }
};

// Sources of power-of-two width and height; others draw nothing. A 16-bit plain texture drawn into a 16-bit
// run-length frame re-colours that whole frame's opaque and translucent runs from the texture instead.
class CBlitNormalWrapPow2 : public CBlitType
{
public:
    CBlitNormalWrapPow2();
    ~CBlitNormalWrapPow2() override = default;
    bool WrapsSource() override { return true; }
};

// Wraps columns only (power-of-two width); rows the source does not have are not drawn.
class CBlitNormalWrapXPow2 : public CBlitType
{
public:
    CBlitNormalWrapXPow2();
    ~CBlitNormalWrapXPow2() override = default;
    bool WrapsSource() override { return true; }
};

// Wraps rows only (power-of-two height), each row taken from the source's column 0 whatever the source left;
// columns the source does not have are not drawn.
class CBlitNormalWrapYPow2 : public CBlitType
{
public:
    CBlitNormalWrapYPow2();
    ~CBlitNormalWrapYPow2() override = default;
    bool WrapsSource() override { return true; }
};

CBlitNormalWrapAny& GetBlitNormalWrapAny();
CBlitNormalWrapPow2& GetBlitNormalWrapPow2();
CBlitNormalWrapXPow2& GetBlitNormalWrapXPow2();
CBlitNormalWrapYPow2& GetBlitNormalWrapYPow2();
