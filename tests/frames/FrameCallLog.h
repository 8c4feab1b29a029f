// A test frame that logs the drawing calls reaching it, for checking what proxies pass on.
#pragma once

#include "blit/BlitType.h"
#include "frames/Frame.h"

#include <string>
#include <vector>

// Gives "left,top,right,bottom", so that a test can write the expected log entries as plain
// strings.
inline std::string Text(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

// A 100x50 frame that logs the calls reaching it instead of drawing.
class CCallLog : public CFrame
{
public:
    CCallLog() { Create(100, 50, 16); }
    // Both rectangles and the blit type are read without a null check, so the caller has to pass
    // all three. The source frame is not logged and may be null.
    bool Blit(CFrameInterface*, CRect* pSourceRect, CRect* pDestRect, CBlitType* pBlitType) override
    {
        Log.push_back("Blit " + Text(*pSourceRect) + " " + Text(*pDestRect) + " level " +
                      std::to_string(pBlitType->GetBlendLevelByte()));
        return true;
    }
    bool BlitX(CBlitXParams& Params) override
    {
        // The casts cut toward zero: an X of 2.7 is logged as 2, one of -0.5 as 0.
        Log.push_back("BlitX " + std::to_string(static_cast<int>(Params.m_X)) + "," +
                      std::to_string(static_cast<int>(Params.m_Y)) + " a" + std::to_string(Params.m_Color.GetAlpha()));
        // A fixed rectangle goes back through Params, so that a test can check whether a proxy
        // hands the drawn area on to its own caller.
        Params.m_DrawnRect.Set(0, 0, 4, 4);
        return true;
    }
    void Clear() override { Log.push_back("Clear"); }
    void ClearRect(const CRect& Rect) override { Log.push_back("ClearRect " + Text(Rect)); }
    void Fill(const CColor& c) override { Log.push_back("Fill a" + std::to_string(c.GetAlpha())); }
    void FillRect(const CRect& Rect, const CColor& c) override
    {
        Log.push_back("FillRect " + Text(Rect) + " a" + std::to_string(c.GetAlpha()));
    }
    void DrawLine(int X1, int Y1, int X2, int Y2, const CColor&) override
    {
        Log.push_back("DrawLine " + Text(CRect(X1, Y1, X2, Y2)));
    }
    // The coordinates and the width lose their fractions, so a width of 1.5 is logged as "w1". The
    // colour is not logged.
    void DrawLineF(float X1, float Y1, float X2, float Y2, const CColor&, float Width) override
    {
        Log.push_back(
            "DrawLineF " +
            Text(CRect(static_cast<int>(X1), static_cast<int>(Y1), static_cast<int>(X2), static_cast<int>(Y2))) + " w" +
            std::to_string(static_cast<int>(Width)));
    }
    void SetPixel(int X, int Y, const CColor& c) override
    {
        Log.push_back("SetPixel " + std::to_string(X) + "," + std::to_string(Y) + " a" + std::to_string(c.GetAlpha()));
    }
    u32 GetPixel(int X, int Y) override
    {
        Log.push_back("GetPixel " + std::to_string(X) + "," + std::to_string(Y));
        // A fixed value that a test can recognise when a proxy returns it.
        return 7;
    }
    void RemapRect(const CRect& Rect, const u8*) override { Log.push_back("RemapRect " + Text(Rect)); }
    // One entry per call, in the order the calls arrive.
    std::vector<std::string> Log;
};
