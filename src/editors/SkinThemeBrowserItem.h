// CSkinThemeBrowserItem: a skin theme shown in the image browser as a live sample window built in the theme.
#pragma once

#include "editors/ImageBrowserItem.h"

class CJFrameWindow;

// The sample is built again every quarter of a second, so edits of the theme show while it is browsed. It is part
// of the window tree only while it draws.
class CSkinThemeBrowserItem : public CImageBrowserItemBridge
{
public:
    CSkinThemeBrowserItem(CDirectoryTree* pTree, int Node);
    ~CSkinThemeBrowserItem() override;

    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float Seconds) override;
    // The sample with a 50-pixel margin on every side.
    void GetRect(CRect* pOut) override;

    void BuildSample();

    int m_ThemeIndex;
    CJFrameWindow* m_pSample = nullptr;
    float m_RebuildCountdown = 0.0f;
    int m_NumBuilds = 0;
};

void* CreateSkinThemeBrowserItem(CDirectoryTree* pTree, int Node);
