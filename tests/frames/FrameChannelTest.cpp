// Frame channels: typed extra planes attached to frames and found by type.
#include "frames/FrameChannel.h"

#include "frames/Frame.h"

#include <gtest/gtest.h>

TEST(FrameChannels, AddedChannelsAreFoundByTypeFirstOneWins)
{
    CFrame Frame;
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER), nullptr);
    CFrame* pNormals = JNEW CFrame;
    CFrame* pDepth = JNEW CFrame;
    CFrame* pSecondDepth = JNEW CFrame;
    pNormals->Create(2, 2, 24);
    pDepth->Create(2, 2, 32);
    AddChannel(&Frame, FRAME_CHANNEL_NORMALS, pNormals);
    AddChannel(&Frame, FRAME_CHANNEL_ZBUFFER, pDepth);
    AddChannel(&Frame, FRAME_CHANNEL_ZBUFFER, pSecondDepth);
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_ZBUFFER), pDepth);
    EXPECT_EQ(GetChannel(&Frame, FRAME_CHANNEL_NORMALS), pNormals);
    EXPECT_EQ(GetChannel(&Frame, 7), nullptr);
    // The frame owns the list, the list its channels and each channel its frame: all go with the frame.
}
