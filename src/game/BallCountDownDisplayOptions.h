// CBallCountDownDisplayOptions: how the count-down over frozen balls looks (the general object "Ball Count Down
// Display Options").
#pragma once

#include "object/Object.h"

class CBallCountDownDisplayOptions : public CObject
{
    DECLARE_CLASS_INFO(CBallCountDownDisplayOptions)
    static void DeclareProperties();

public:
    CBallCountDownDisplayOptions();
    ~CBallCountDownDisplayOptions() override;

    // Indices of the font list and the frame list; 0 is none.
    s32 m_Font = 0;
    s32 m_FontX = 0;
    s32 m_FontY = -30;
    s32 m_Frame = 0;
    s32 m_FrameX = 0;
    s32 m_FrameY = -30;
};
