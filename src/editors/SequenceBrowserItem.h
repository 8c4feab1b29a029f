// CSequenceBrowserItem: a sequence shown animated in the image browser, with hot-spot and coordinate markers.
#pragma once

#include "editors/ImageBrowserItem.h"

class CSequence;

class CSequenceBrowserItem : public CImageBrowserItemBridge
{
public:
    // The entry Index of the list the tree was built from (loaded here when it is not yet).
    CSequenceBrowserItem(CDirectoryTree* pTree, int Index);
    // A sequence not taken from a list (not owned).
    explicit CSequenceBrowserItem(CSequence* pSequence);

    void Play() { m_bPlaying = 1; }
    void Pause() { m_bPlaying = 0; }
    void SetShowHotSpot(bool bShow) { m_bShowHotSpot = bShow ? 1 : 0; }
    void SetShowCoordinates(bool bShow) { m_bShowCoordinates = bShow ? 1 : 0; }
    void StepBack();
    void StepForward();

    // Draws the current frame with its hot spot at At.
    void Draw(CFrameInterface* pDest, const CPoint& At) override;
    void Update(float Seconds) override;
    // While paused and showing coordinates, a left click sets the current frame's point (relative to the hot spot).
    int OnClick(int Button, const CPoint& Point) override;
    // The union of all frames around the hot spot.
    void GetRect(CRect* pOut) override;

    CSequence* GetSequence() const { return m_pSequence; }
    float GetPosition() const { return m_Position; }

    int m_bPlaying = 1;
    int m_bShowHotSpot = 0;
    int m_bShowCoordinates = 0;
    CSequence* m_pSequence = nullptr;
    float m_Position = 0.0f;
};

// The sequence list's item factory, and the item for a sequence not taken from a list.
CImageBrowserItemBridge* CreateSequenceBrowserItem(CDirectoryTree* pTree, int Index);
CImageBrowserItemBridge* CreateSequenceBrowserItem(CSequence* pSequence);
