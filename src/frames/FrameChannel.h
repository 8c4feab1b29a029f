// CFrameChannel and CFrameChannelList: typed extra planes (depth, normals) attached to a frame through its
// "Channel List3" dynamic property.
#pragma once

#include "foundation/ArrayPOD.h"
#include "object/Object.h"

class CFrame;

enum
{
    FRAME_CHANNEL_ZBUFFER = 0, // a 32-bit frame of depths
    FRAME_CHANNEL_NORMALS = 1, // a 24-bit frame of surface normals
};

// One plane: its type and the frame that holds it (owned).
class CFrameChannel : public CObject
{
    DECLARE_CLASS_INFO(CFrameChannel)
    static void DeclareProperties();

public:
    CFrameChannel();
    ~CFrameChannel() override;

    u32 m_ChannelType = 0;
    CFrame* m_pChannel = nullptr;
};

// The channels of one frame, in the order they were added (owned).
class CFrameChannelList : public CObject
{
    DECLARE_CLASS_INFO(CFrameChannelList)
    static void DeclareProperties();

public:
    CFrameChannelList();
    ~CFrameChannelList() override;

    // Appends a channel {Type, pFrame}; the list owns the channel and the channel the frame.
    void AddChannel(int Type, CFrame* pFrame);

    CArrayPOD<CFrameChannel*> m_Channels;
};

// The frame of the object's first channel of the type, or null.
CFrame* GetChannel(CObject* pObject, int Type);
// Adds a channel to the object's list, creating and attaching the list when it has none.
void AddChannel(CObject* pObject, int Type, CFrame* pFrame);
// Removes and deletes the object's channel list, if it has one.
void RemoveChannels(CObject* pObject);
