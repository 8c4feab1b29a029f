// CFrameOverlayBrowserItem: frame-overlay options shown in the image browser as their preview picture.
#pragma once

#include "editors/ImageBrowserItem.h"

class CFrame;

// The picture the options name (else the frame named like the options, else the first frame) with the overlays
// drawn on it, made anew three times a second so edits show while the options are browsed.
class CFrameOverlayBrowserItem : public CImageBrowserItemBridge
{
public:
    CFrameOverlayBrowserItem(CDirectoryTree* pTree, int Node);
    ~CFrameOverlayBrowserItem() override;

    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float Seconds) override;
    void GetRect(CRect* pOut) override;
    void Rebuild();

    CFrame* m_pPreviewFrame = nullptr;
    float m_RebuildCountdown = kRebuildSeconds;
    int m_NumBuilds = 0;

    static constexpr float kRebuildSeconds = 0.33333f;
};

void* CreateFrameOverlayBrowserItem(CDirectoryTree* pTree, int Node);
