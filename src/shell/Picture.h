// One picture, in its order, over the game's back buffer: the layers the game hands over, each kept between pictures
// where it stands still (the playfield, the window tree, the pointer), then presented.
#pragma once

class CDirtyRectFrame;
class CGameBase;
class CRetainedDrawingFrame;

// What the game hands over for one picture.
struct SPictureLayers
{
    CDirtyRectFrame* pBackBuffer = nullptr;
    // What the game draws over the background and under the windows (its playfield, its values, its messages),
    // drawn into the kept playfield, which draws again only where it changed.
    void (*pDrawPlay)(void* pContext, CRetainedDrawingFrame* pPlay) = nullptr;
    void* pContext = nullptr;
    // Whether what stands still in that layer may stay in the back buffer this picture (not while the back buffer
    // is read or the layer drawn from elsewhere).
    bool bRetainPlay = true;
    // Whether the pointer is drawn over everything (the game's engine runs).
    bool bPointer = true;
    // A developer's look at what a picture presents: the screen is filled blue under it first.
    bool bShowPresented = false;
};

// In this order: the whole back buffer marked for repainting while the screen fades (or on the first picture at
// full brightness); the window tree and the pointer recorded and compared with the last picture's (where they changed
// the back buffer repaints); the back buffer's Clear; the play layer; the window tree and the pointer drawn again
// where the back buffer is fresh; the changed areas copied to the screen and presented. Answers whether it presented.
int DrawPicture(CGameBase& Game, const SPictureLayers& Layers);
