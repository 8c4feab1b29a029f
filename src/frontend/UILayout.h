// CUILayout: where the game's user interface puts its panels (the general object "UI Layout"), with its three owned
// sub-layouts: the score board, the score board's picture panel and the in-game message panel.
#pragma once

#include "files/LocalizedText.h"
#include "foundation/Point.h"
#include "object/Object.h"

// The score board's labels, values, round-name box, fonts (indexes into the font list) and changed-value effect
// (an index into the sequence list). Points are in screen pixels; label and value points are right ends.
class CScoreBoardLayout : public CObject
{
    DECLARE_CLASS_INFO(CScoreBoardLayout)
    static void DeclareProperties();

public:
    CScoreBoardLayout();
    ~CScoreBoardLayout() override;

    CEnglishAndLocalizedString m_TimeLabel;
    CPoint m_TimeLabelPosition, m_TimePosition;
    CEnglishAndLocalizedString m_ScoreLabel;
    CPoint m_ScoreLabelPosition, m_ScorePosition;
    CEnglishAndLocalizedString m_BallsLabel;
    CPoint m_BallsLabelPosition, m_BallsPosition;
    CEnglishAndLocalizedString m_SpeedLabel;
    CPoint m_SpeedLabelPosition, m_SpeedPosition;
    CEnglishAndLocalizedString m_CoinsLabel;
    CPoint m_CoinsLabelPosition, m_CoinsPosition;
    CEnglishAndLocalizedString m_CoinsOnLevelLabel;
    CPoint m_CoinsOnLevelLabelPosition;
    // "%d[PickedUpCount]" stands for the rings of the round.
    CEnglishAndLocalizedString m_CoinsOnLevelFormat;
    CPoint m_CoinsOnLevelPosition;
    CPoint m_RoundNamePrintPosition, m_RoundNameBoxPosition, m_RoundNameBoxSize;
    s32 m_LabelFont = 0, m_NumbersFont = 0, m_HighlightedNumbersFont = 0, m_LevelNameFont = 0;
    float m_NumbersFlashDuration = 2.5f;
    CPoint m_ChangedEffectOffset;
    s32 m_NumberChangedEffect = 0;
};

// The top left of the score board's picture panel; the size is kept for editing only (the panel is 144 x 146).
class CScoreBoardAdvertisementLayout : public CObject
{
    DECLARE_CLASS_INFO(CScoreBoardAdvertisementLayout)
    static void DeclareProperties();

public:
    CScoreBoardAdvertisementLayout();
    ~CScoreBoardAdvertisementLayout() override;

    CPoint m_Position, m_Size;
};

// The top left and size of the in-game message panel.
class CMegOVisionLayout : public CObject
{
    DECLARE_CLASS_INFO(CMegOVisionLayout)
    static void DeclareProperties();

public:
    CMegOVisionLayout();
    ~CMegOVisionLayout() override;

    CPoint m_Position, m_Size;
};

class CUILayout : public CObject
{
    DECLARE_CLASS_INFO(CUILayout)
    static void DeclareProperties();

public:
    CUILayout();
    ~CUILayout() override;

    // Owned; a file without one gets a new one with its defaults.
    CScoreBoardLayout* m_pScoreBoardLayout = nullptr;
    CScoreBoardAdvertisementLayout* m_pAdvertisementLayout = nullptr;
    CMegOVisionLayout* m_pMegOVisionLayout = nullptr;
};

// The general object "UI Layout". One of another class is a fatal content error naming it; a program without one
// (the tests that run without the packed content) uses a layout with every default.
CUILayout* GetUILayout();
CScoreBoardLayout* GetScoreBoardLayout();
CScoreBoardAdvertisementLayout* GetAdvertisementLayout();
CMegOVisionLayout* GetMegOVisionLayout();
